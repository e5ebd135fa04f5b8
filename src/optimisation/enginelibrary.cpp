// Loading the engine library and resolving its entry points with QLibrary.
#include "optimisation/enginelibrary.h"

#include "startup/startupenvironment.h"

#include <QDir>
#include <QLibrary>

// Each instance keeps its own folder, name, loaded library and entry points, so separate instances
// never share a binding.
EngineLibrary::EngineLibrary(QString programFolder, QString baseName)
    : programFolder_(std::move(programFolder)), baseName_(std::move(baseName)) {}

EngineLibrary::~EngineLibrary() = default;

EngineLibrary& EngineLibrary::program() {
    // A function-local static, so it is built on the first call, reads the program folder only
    // then, and lasts until the process ends.
    static EngineLibrary engine(StartupEnvironment::programFolder(), QStringLiteral("BrimloLoad"));
    return engine;
}

std::optional<std::int16_t> EngineLibrary::considerPrice(std::int16_t mode) {
    if (!considerPrice_)
        considerPrice_ = reinterpret_cast<ConsiderPriceFunction>(bind("ConsiderPrice"));
    if (!considerPrice_)
        return std::nullopt;
    return considerPrice_(mode);
}

std::optional<std::int16_t> EngineLibrary::optimize(const QByteArray& connection) {
    if (!optimize_)
        optimize_ = reinterpret_cast<OptimizeFunction>(bind("Optimize"));
    if (!optimize_)
        return std::nullopt;
    // QByteArray keeps its data zero-terminated, so the engine receives a C string that stays
    // valid only while `connection` does.
    return optimize_(connection.constData());
}

QFunctionPointer EngineLibrary::bind(const char* symbol) {
    if (!library_) {
        // QLibrary adds the platform's prefix and suffix to the joined path.
        auto beside = std::make_unique<QLibrary>(QDir(programFolder_).filePath(baseName_));
        if (beside->load()) {
            library_ = std::move(beside);
        } else {
            // A bare name leaves the choice of folder to the system's library search.
            auto searched = std::make_unique<QLibrary>(baseName_);
            if (!searched->load())
                return nullptr;
            library_ = std::move(searched);
        }
    }
    // resolve gives nullptr for a symbol the library does not export.
    return library_->resolve(symbol);
}

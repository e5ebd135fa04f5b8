// The binding of the packing engine library: its two C entry points, looked
// up at their first call and remembered for the rest of the process.
//
// The library is named without a folder. It is loaded from the program's own
// folder first, then through the system's library search. A library that
// cannot be loaded, or an entry point it does not export, makes that call
// fail and leaves nothing remembered, so the next call tries again.
#pragma once

#include <QString>
#include <QtGlobal>

#include <cstdint>
#include <memory>
#include <optional>

class QByteArray;
class QLibrary;

class EngineLibrary {
public:
    // `programFolder`: the folder searched first; `baseName`: the library's
    // name without prefix and suffix ("BrimloLoad" finds libBrimloLoad.so).
    EngineLibrary(QString programFolder, QString baseName);
    ~EngineLibrary();
    EngineLibrary(const EngineLibrary&) = delete;
    EngineLibrary& operator=(const EngineLibrary&) = delete;

    // The program's engine: BrimloLoad, searched beside the program first.
    // Needs the application object.
    static EngineLibrary& program();

    // ConsiderPrice(mode): -1 = take container prices into account, 0 = not.
    // Returns the engine's answer, or nothing when it could not be called.
    std::optional<std::int16_t> considerPrice(std::int16_t mode);
    // Optimize(connection): runs the whole engine on the database named in
    // the zero-terminated connection text and returns its result code, or
    // nothing when it could not be called.
    std::optional<std::int16_t> optimize(const QByteArray& connection);

private:
    using ConsiderPriceFunction = std::int16_t (*)(std::int16_t);
    using OptimizeFunction = std::int16_t (*)(const char*);

    // The address of `symbol`, loading the library first when needed;
    // nullptr when either fails.
    QFunctionPointer bind(const char* symbol);

    QString programFolder_;
    QString baseName_;
    std::unique_ptr<QLibrary> library_; // loaded, never unloaded
    ConsiderPriceFunction considerPrice_ = nullptr;
    OptimizeFunction optimize_ = nullptr;
};

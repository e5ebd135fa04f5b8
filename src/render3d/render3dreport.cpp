// Failure reporting of the 3D renderer through installable handlers.
#include "render3d/render3dreport.h"

#include <QDebug>

namespace Render3DReport {
namespace {
// Keeps one error handler and one message handler in function-local statics. Each report goes to
// its handler, or to qWarning when no handler is set. Setting a handler replaces the previous one,
// and setting an empty function brings back logging. The statics are built on first use, so
// installing a handler does not depend on the order in which globals are initialised.
ErrorHandler& errorHandler() {
    static ErrorHandler handler;
    return handler;
}
MessageHandler& messageHandler() {
    static MessageHandler handler;
    return handler;
}
} // namespace

void setErrorHandler(ErrorHandler handler) {
    errorHandler() = std::move(handler);
}
void setMessageHandler(MessageHandler handler) {
    messageHandler() = std::move(handler);
}

void error(const QString& routine, const QString& description) {
    if (errorHandler()) {
        errorHandler()(routine, description);
        return;
    }
    qWarning().noquote() << "Attention, application error. Routine:" << routine
                         << "Description:" << description;
}

void message(const QString& title, const QString& text) {
    if (messageHandler()) {
        messageHandler()(title, text);
        return;
    }
    qWarning().noquote() << title << ":" << text;
}

} // namespace Render3DReport

// The shown form of a database source's settings.
#include "import/sourceconnection.h"

#include <QRegularExpression>

namespace SourceText {

QString maskPasswords(const QString& text) {
    static const QRegularExpression password(
        QStringLiteral(R"((\b(?:PWD|Password)\s*=\s*)(\{[^}]*\}|[^;]*))"),
        QRegularExpression::CaseInsensitiveOption);
    QString masked = text;
    masked.replace(password, QStringLiteral("\\1*****"));
    return masked;
}

} // namespace SourceText

QString SourceConnection::displayText() const {
    QString text = QStringLiteral("Driver=") + driver + u';';
    if (!host.isEmpty())
        text += QStringLiteral("Host=") + host + u';';
    if (port > 0)
        text += QStringLiteral("Port=") + QString::number(port) + u';';
    text += QStringLiteral("Database=") + SourceText::maskPasswords(database) + u';';
    if (!user.isEmpty())
        text += QStringLiteral("User=") + user + u';';
    if (!password.isEmpty())
        text += QStringLiteral("Password=*****;");
    return text;
}

#include "startup/cregistry.h"

#include "platform/registry/registrystore.h"
#include "services/apperror.h"
#include "services/procedure.h"
#include "services/resumenext.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLocale>
#include <QSysInfo>
#include <QtEndian>

namespace {

registry::Store& store() {
    return registry::Store::user();
}

quint32 rootOf(qint32 classKey) {
    return static_cast<quint32>(classKey);
}

// The longest sub-key name a listing takes, its closing NUL not counted.
constexpr int kLongestSubKeyName = 254;

} // namespace

void cRegistry::setMachine(const QString& sMachine) {
    if (sMachine.size() < 3)
        m_machine.clear();
    else if (!sMachine.startsWith(QLatin1String("\\\\")))
        m_machine = QStringLiteral("\\\\") + sMachine;
    else
        m_machine = sMachine;
}

bool cRegistry::machineReachable() const {
    if (m_machine.isEmpty())
        return true;
    const QString name = m_machine.mid(2);
    return name.compare(QSysInfo::machineHostName(), Qt::CaseInsensitive) == 0 ||
           name.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0;
}

bool cRegistry::KeyExists() {
    Procedure proc(QStringLiteral("cRegistry.KeyExists"));
    return proc.run(false, [&] {
        proc.at(1000);
        return store().openKey(rootOf(m_classKey), m_sectionKey) == registry::Success;
    });
}

bool cRegistry::CreateKey() {
    Procedure proc(QStringLiteral("cRegistry.CreateKey"));
    return proc.run(false, [&] {
        proc.at(1000);
        if (store().createKey(rootOf(m_classKey), m_sectionKey) != registry::Success)
            throw AppError(QStringLiteral("Failed to create registry Key: '") + m_sectionKey);
        return true;
    });
}

bool cRegistry::DeleteKey() {
    Procedure proc(QStringLiteral("cRegistry.DeleteKey"));
    return proc.run(false, [&] {
        proc.at(1000);
        if (store().deleteKey(rootOf(m_classKey), m_sectionKey) != registry::Success)
            throw AppError(QStringLiteral("Failed to delete registry Key: '") +
                           QString::number(m_classKey) + QStringLiteral("',Section: '") +
                           m_sectionKey);
        return true;
    });
}

bool cRegistry::DeleteValue() {
    Procedure proc(QStringLiteral("cRegistry.DeleteValue"));
    return proc.run(false, [&] {
        proc.at(1000);
        if (store().openKey(rootOf(m_classKey), m_sectionKey) != registry::Success)
            throw AppError(QStringLiteral("Failed to open key '") + QString::number(m_classKey) +
                           QStringLiteral("',Section: '") + m_sectionKey +
                           QStringLiteral("' for delete access"));
        proc.at(1005);
        if (store().deleteValue(rootOf(m_classKey), m_sectionKey, m_valueKey) != registry::Success)
            throw AppError(QStringLiteral("Failed to delete registry Key: '") +
                           QString::number(m_classKey) + QStringLiteral("',Section: '") +
                           m_sectionKey + QStringLiteral("',Key: '") + m_valueKey);
        return true;
    });
}

QVariant cRegistry::Value() {
    Procedure proc(QStringLiteral("cRegistry.Value"));
    return proc.run(QVariant(), [&]() -> QVariant {
        proc.at(1000);
        if (!machineReachable())
            return m_default;
        proc.at(1005);
        registry::Value stored;
        if (store().queryValue(rootOf(m_classKey), m_sectionKey, m_valueKey, &stored) !=
            registry::Success)
            return m_default;
        proc.at(1010);
        m_valueType = static_cast<qint32>(stored.type);
        proc.at(1015);
        switch (stored.type) {
        case registry::REG_SZ:
        case registry::REG_MULTI_SZ:
        case registry::REG_EXPAND_SZ: {
            // The data keeps its closing NUL; a value stored without any byte
            // reads as the empty text.
            const QString text =
                QString::fromUtf8(stored.data.left(qMax(0, stored.data.size() - 1)));
            if (stored.type != registry::REG_EXPAND_SZ)
                return text;
            proc.at(1020);
            return ExpandEnvStr(text);
        }
        case registry::REG_DWORD:
        case registry::REG_DWORD_BIG_ENDIAN: {
            QByteArray four = stored.data.left(4);
            four.append(QByteArray(4 - four.size(), '\0'));
            const qint32 machineOrder = qFromLittleEndian<qint32>(four.constData());
            return stored.type == registry::REG_DWORD ? machineOrder : SwapEndian(machineOrder);
        }
        default:
            return stored.data;
        }
    });
}

QString cRegistry::writeFailure(const QVariant& v) const {
    return QStringLiteral("Failed to set registry value Key: '") + QString::number(m_classKey) +
           QStringLiteral("',Section: '") + m_sectionKey + QStringLiteral("',Key: '") + m_valueKey +
           QStringLiteral("' to value: '") + TextOf(v) + QLatin1Char('\'');
}

void cRegistry::setValue(const QVariant& vValue) {
    Procedure proc(QStringLiteral("cRegistry.Value"));
    proc.run([&] { writeValue(vValue, proc); });
}

bool cRegistry::TrySetValue(const QVariant& vValue) {
    Procedure unreported(QStringLiteral("cRegistry.Value"));
    try {
        writeValue(vValue, unreported);
        return true;
    } catch (const AppError&) {
        return false;
    }
}

void cRegistry::writeValue(const QVariant& vValue, Procedure& proc) {
    proc.at(1000);
    if (!machineReachable())
        return;
    proc.at(1005);
    const quint32 root = rootOf(m_classKey);
    if (store().createKey(root, m_sectionKey) != registry::Success)
        throw AppError(writeFailure(vValue));
    proc.at(1010);
    registry::Value out;
    switch (m_valueType) {
    case REG_SZ:
    case REG_EXPAND_SZ: {
        const QString t = TextOf(vValue);
        const qsizetype first = t.indexOf(QLatin1Char('%'));
        const bool expandable = first >= 0 && t.indexOf(QLatin1Char('%'), first + 2) >= 0;
        out.type = expandable ? registry::REG_EXPAND_SZ : registry::REG_SZ;
        out.data = t.toUtf8() + '\0';
        break;
    }
    case REG_BINARY:
        if (vValue.typeId() != QMetaType::QByteArray)
            throw AppError(QStringLiteral("Application-defined or object-defined error (") +
                           QString::number(kNotAByteArray) + QLatin1Char(')'));
        out.type = registry::REG_BINARY;
        out.data = vValue.toByteArray();
        break;
    case REG_DWORD:
    case REG_DWORD_BIG_ENDIAN: {
        const int id = vValue.typeId();
        if (id != QMetaType::Short && id != QMetaType::Int)
            return;
        out.type = registry::REG_DWORD;
        out.data.resize(4);
        qToLittleEndian<qint32>(vValue.toInt(), out.data.data());
        break;
    }
    default:
        throw AppError(writeFailure(vValue));
    }
    proc.at(1015);
    if (store().setValue(root, m_sectionKey, m_valueKey, out) != registry::Success)
        throw AppError(writeFailure(vValue));
}

bool cRegistry::EnumerateValues(QStringList& sKeyNames, qint32& iKeyCount) {
    Procedure proc(QStringLiteral("cRegistry.EnumerateValues"));
    return proc.run(false, [&] {
        proc.at(1000);
        iKeyCount = 0;
        sKeyNames.clear();
        proc.at(1005);
        QStringList names;
        if (store().valueNames(rootOf(m_classKey), m_sectionKey, &names) == registry::Success) {
            sKeyNames = names;
            iKeyCount = static_cast<qint32>(names.size());
        }
        return true;
    });
}

bool cRegistry::EnumerateSections(QStringList& sSect, qint32& iSectCount) {
    iSectCount = 0;
    sSect.clear();
    QStringList names;
    const registry::Status status = store().subKeyNames(rootOf(m_classKey), m_sectionKey, &names);
    if (status == registry::StoreUnreadable)
        throw AppError(QStringLiteral("The registry file ") + store().filePath() +
                           QStringLiteral(" cannot be read: ") + store().problem(),
                       kEnumerateSectionsFailed, ErrorSource());
    if (status != registry::Success)
        return true;
    for (const QString& name : names) {
        if (name.size() > kLongestSubKeyName)
            break;
        sSect.append(name);
        ++iSectCount;
    }
    return true;
}

void cRegistry::pSetClassValue(const QString& s) {
    m_classKey = HKEY_CLASSES_ROOT;
    setValue(s);
    const QString remembered = m_sectionKey;
    m_classKey = HKEY_LOCAL_MACHINE;
    m_sectionKey = QStringLiteral("SOFTWARE\\Classes\\") + remembered;
    setValue(s);
    m_sectionKey = remembered;
}

void cRegistry::CreateEXEAssociation(const QString& sExePath, const QString& sClassName,
                                     const QString& sClassDescription, const QString& sAssociation,
                                     const QString& sOpenMenuText, bool bSupportPrint,
                                     const QString& sPrintMenuText, bool bSupportNew,
                                     const QString& sNewMenuText, bool bSupportInstall,
                                     const QString& sInstallMenuText, qint32 lDefaultIconIndex) {
    Procedure proc(QStringLiteral("cRegistry.CreateEXEAssociation"));
    proc.run([&] {
        proc.at(1000);
        QString path = sExePath.trimmed();
        if (!path.startsWith(QLatin1Char('"')))
            path.prepend(QLatin1Char('"'));
        if (!path.endsWith(QLatin1Char('"')) || path.size() == 1)
            path.append(QLatin1Char('"'));
        const QString arg = QStringLiteral(" \"%1\"");
        auto write = [&](const QString& key, const QString& text) {
            m_sectionKey = key;
            m_valueKey.clear();
            m_valueType = REG_SZ;
            pSetClassValue(text);
        };
        auto orDefault = [](const QString& text, const QString& fallback) {
            return text.isEmpty() ? fallback : text;
        };
        proc.at(1005);
        write(QLatin1Char('.') + sAssociation, sClassName);
        write(sClassName, sClassDescription);
        write(sClassName + QStringLiteral("\\shell\\open"),
              orDefault(sOpenMenuText, QStringLiteral("&Open")));
        write(sClassName + QStringLiteral("\\shell\\open\\command"), path + arg);
        proc.at(1010);
        if (bSupportPrint) {
            write(sClassName + QStringLiteral("\\shell\\print"),
                  orDefault(sPrintMenuText, QStringLiteral("&Print")));
            write(sClassName + QStringLiteral("\\shell\\print\\command"),
                  path + QStringLiteral(" /p") + arg);
        }
        proc.at(1015);
        if (bSupportInstall) {
            write(sClassName + QStringLiteral("\\shell\\add"),
                  orDefault(sInstallMenuText, QStringLiteral("&Install ") + sAssociation));
            write(sClassName + QStringLiteral("\\shell\\add\\command"),
                  path + QStringLiteral(" /a") + arg);
        }
        proc.at(1020);
        if (bSupportNew) {
            write(sClassName + QStringLiteral("\\shell\\new"),
                  orDefault(sNewMenuText, QStringLiteral("&New")));
            write(sClassName + QStringLiteral("\\shell\\new\\command"),
                  path + QStringLiteral(" /n") + arg);
        }
        proc.at(1025);
        if (lDefaultIconIndex >= 0)
            write(sClassName + QStringLiteral("\\DefaultIcon"),
                  path + QLatin1Char(',') + QString::number(lDefaultIconIndex));
    });
}

void cRegistry::CreateAdditionalEXEAssociations(const QString& sClassName,
                                                const QVariantList& vItems) {
    ResumeNext skip;
    const qsizetype n = vItems.size();
    if (n == 0 || n % 3 != 0)
        return;
    m_sectionKey = sClassName;
    bool exists = false;
    skip.step([&] { exists = KeyExists(); });
    if (!exists)
        return;
    for (qsizetype i = 0; i + 2 < n; i += 3) {
        skip.step([&] {
            m_valueType = REG_SZ;
            m_valueKey.clear();
            m_sectionKey = sClassName + QStringLiteral("\\shell\\") + vItems.at(i).toString();
            pSetClassValue(vItems.at(i + 1).toString());
        });
        skip.step([&] {
            m_sectionKey = sClassName + QStringLiteral("\\shell\\") + vItems.at(i).toString() +
                           QStringLiteral("\\command");
            pSetClassValue(vItems.at(i + 2).toString());
        });
    }
}

QVariant cRegistry::ValueEx(qint32 classKey, const QString& sectionKey, const QString& valueKey,
                            qint32 valueType, const QVariant& defaultValue) {
    m_classKey = classKey;
    m_sectionKey = sectionKey;
    m_valueKey = valueKey;
    m_valueType = valueType;
    m_default = defaultValue;
    return Value();
}

void cRegistry::setValueEx(qint32 classKey, const QString& sectionKey, const QString& valueKey,
                           qint32 valueType, const QVariant& defaultValue,
                           const QVariant& NewValue) {
    m_classKey = classKey;
    m_sectionKey = sectionKey;
    m_valueKey = valueKey;
    m_valueType = valueType;
    m_default = defaultValue;
    if (m_valueType == REG_SZ && TextOf(NewValue).isEmpty())
        setValue(m_default);
    else
        setValue(NewValue);
}

QString cRegistry::ErrorSource() {
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName() +
           QStringLiteral(".cRegistry");
}

QString cRegistry::TextOf(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::UChar:
        return QString::number(v.toLongLong());
    case QMetaType::Float:
    case QMetaType::Double: {
        QLocale locale;
        locale.setNumberOptions(QLocale::OmitGroupSeparator);
        return locale.toString(v.toDouble(), 'g', 15);
    }
    default:
        return v.toString();
    }
}

qint32 cRegistry::SwapEndian(qint32 value) {
    return qbswap(value);
}

QString cRegistry::ExpandEnvStr(const QString& text) {
    QString out;
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype open = text.indexOf(QLatin1Char('%'), i);
        if (open < 0) {
            out += text.mid(i);
            break;
        }
        out += text.mid(i, open - i);
        const qsizetype close = text.indexOf(QLatin1Char('%'), open + 1);
        if (close < 0) {
            out += text.mid(open);
            break;
        }
        const QString name = text.mid(open + 1, close - open - 1);
        if (!name.isEmpty() && qEnvironmentVariableIsSet(name.toLocal8Bit().constData())) {
            out += qEnvironmentVariable(name.toLocal8Bit().constData());
            i = close + 1;
        } else {
            // An unknown name stays as written; its closing "%" may open the next one.
            out += text.mid(open, close - open);
            i = close;
        }
    }
    return out;
}

// The program's one way into the registry: an object pointed at one value by
// a root key, a key path and a value name, reading and writing that value
// converted by its registry type. It works on the per-user registry store
// (platform/registry). Every member reports its own failures with the
// standard error report and never lets one reach its caller, except
// EnumerateSections, which fails to its caller as documented there.
#pragma once

#include "platform/registry/registrystore.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

class Procedure;

class cRegistry {
public:
    // Root keys, as signed 32-bit numbers.
    static constexpr qint32 HKEY_CLASSES_ROOT = qint32(registry::HKEY_CLASSES_ROOT);
    static constexpr qint32 HKEY_CURRENT_USER = qint32(registry::HKEY_CURRENT_USER);
    static constexpr qint32 HKEY_LOCAL_MACHINE = qint32(registry::HKEY_LOCAL_MACHINE);

    // Value types, numbered as the store numbers them.
    enum ValueTypes : qint32 {
        REG_NONE = registry::REG_NONE,
        REG_SZ = registry::REG_SZ,
        REG_EXPAND_SZ = registry::REG_EXPAND_SZ,
        REG_BINARY = registry::REG_BINARY,
        REG_DWORD = registry::REG_DWORD,
        REG_DWORD_BIG_ENDIAN = registry::REG_DWORD_BIG_ENDIAN,
        REG_LINK = registry::REG_LINK,
        REG_MULTI_SZ = registry::REG_MULTI_SZ,
    };

    // Error number of a byte-array write given something else.
    static constexpr int kNotAByteArray = 26001;
    // Error number with which EnumerateSections fails to its caller.
    static constexpr long kEnumerateSectionsFailed = -2147194454L;

    // Another computer whose registry the value operations connect to first.
    // A name shorter than three characters stores the empty text; a name not
    // beginning with "\\" gets it in front. Only this computer's own name (or
    // "localhost") connects: there is no remote registry to reach, so any
    // other name makes reads return Default and writes do nothing.
    QString Machine() const { return m_machine; }
    void setMachine(const QString& sMachine);

    // True when SectionKey exists under ClassKey; shows nothing.
    bool KeyExists();
    // Creates SectionKey (with its missing parents) under ClassKey.
    bool CreateKey();
    // Deletes SectionKey under ClassKey; a key with sub-keys is refused.
    bool DeleteKey();
    // Deletes the value ValueKey of SectionKey.
    bool DeleteValue();

    // The value selected by Machine, ClassKey, SectionKey and ValueKey,
    // converted by its type (text, expanded text, 32-bit integer, bytes); a
    // value that cannot be read gives Default. A read that finds the value
    // sets ValueType to its stored type.
    QVariant Value();
    // Writes the value by ValueType: 1 or 2 text (stored as an expandable
    // text when it holds "%", a character and a second "%"), 3 a byte array,
    // 4 or 5 a 16- or 32-bit integer stored as a double word (anything else
    // writes nothing); any other type is refused. The key path is created.
    void setValue(const QVariant& vValue);
    // Writes the value as setValue does, but reports nothing: false when it
    // could not be written (the store refused it, a type that is refused),
    // for a caller that names what it could not save in words of its own.
    bool TrySetValue(const QVariant& vValue);

    // Names of the values, respectively the sub-keys, of SectionKey; a key
    // that cannot be opened gives no names and true.
    bool EnumerateValues(QStringList& sKeyNames, qint32& iKeyCount);
    // Throws AppError with the number kEnumerateSectionsFailed, the source
    // ErrorSource() and the store's own reason when the store cannot be read;
    // the lists keep what was listed so far.
    bool EnumerateSections(QStringList& sSect, qint32& iSectCount);

    // Registers the file extension sAssociation (without its dot) as the file
    // type sClassName opened by sExePath, under HKEY_CLASSES_ROOT and under
    // HKEY_LOCAL_MACHINE "SOFTWARE\Classes\". Leaves ClassKey at
    // HKEY_LOCAL_MACHINE.
    void CreateEXEAssociation(
        const QString& sExePath, const QString& sClassName, const QString& sClassDescription,
        const QString& sAssociation, const QString& sOpenMenuText = QStringLiteral("&Open"),
        bool bSupportPrint = false, const QString& sPrintMenuText = QStringLiteral("&Print"),
        bool bSupportNew = false, const QString& sNewMenuText = QStringLiteral("&New"),
        bool bSupportInstall = false, const QString& sInstallMenuText = QString(),
        qint32 lDefaultIconIndex = -1);
    // Adds shell commands to a registered file type: vItems holds groups of
    // three (key name, menu text, command line). Shows nothing.
    void CreateAdditionalEXEAssociations(const QString& sClassName, const QVariantList& vItems);

    qint32 ValueType() const { return m_valueType; }
    void setValueType(qint32 eValueType) { m_valueType = eValueType; }
    qint32 ClassKey() const { return m_classKey; }
    void setClassKey(qint32 eKey) { m_classKey = eKey; }
    QString SectionKey() const { return m_sectionKey; }
    void setSectionKey(const QString& sSectionKey) { m_sectionKey = sSectionKey; }
    QString ValueKey() const { return m_valueKey; }
    void setValueKey(const QString& sValueKey) { m_valueKey = sValueKey; }
    QVariant Default() const { return m_default; }
    void setDefault(const QVariant& vDefault) { m_default = vDefault; }

    // Assigns the five selectors, then reads Value.
    QVariant ValueEx(qint32 classKey, const QString& sectionKey, const QString& valueKey,
                     qint32 valueType, const QVariant& defaultValue);
    // Assigns the five selectors, then writes NewValue (Default in its place
    // when the type is REG_SZ and NewValue as text is empty).
    void setValueEx(qint32 classKey, const QString& sectionKey, const QString& valueKey,
                    qint32 valueType, const QVariant& defaultValue, const QVariant& NewValue);

    // A value as the registry class writes it as text: numbers as the
    // user's locale writes them, without grouping.
    static QString TextOf(const QVariant& v);
    // The source of the failures the class hands to its caller: the
    // program's executable name followed by ".cRegistry".
    static QString ErrorSource();

private:
    void pSetClassValue(const QString& s);
    static qint32 SwapEndian(qint32 value);
    static QString ExpandEnvStr(const QString& text);
    bool machineReachable() const;
    // setValue's statements, numbered on `proc`; throws AppError.
    void writeValue(const QVariant& vValue, Procedure& proc);
    QString writeFailure(const QVariant& v) const;

    qint32 m_classKey = 0;
    QString m_sectionKey;
    QString m_valueKey;
    qint32 m_valueType = 0;
    QVariant m_default;
    QString m_machine;
};

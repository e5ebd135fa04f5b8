// Parser of the ribbon definition: a recursive descent over the XML stream,
// building tabs, groups and controls, checking ids as it goes.
#include "platform/commandbars/ribbonloader.h"

#include <QFile>
#include <QSet>
#include <QXmlStreamReader>

#include <memory>

namespace {

// Holds one pass over one document: the reader's position, the ids met so far and the first error.
// Each read function consumes start elements until the end tag of the element it was called on, so
// the nesting of the document follows the depth of the calls.
class Parser {
public:
    Parser(const QByteArray& document, QObject* owner) : m_xml(document), m_owner(owner) {}

    // The root must be <commandbars>, and its other attributes are not read. Its children may come
    // in any order and may repeat: a second <systemmenu> replaces the caption and appends more
    // controls. Returns false at the first failure, with error() set.
    bool run(RibbonLoader::Definition* out) {
        if (!m_xml.readNextStartElement() || m_xml.name() != QLatin1String("commandbars"))
            return fail(QStringLiteral("the document is not a command-bar definition"));
        while (m_xml.readNextStartElement()) {
            const auto name = m_xml.name();
            if (name == QLatin1String("images")) {
                if (!readImages(out))
                    return false;
            } else if (name == QLatin1String("systemmenu")) {
                out->systemCaption = m_xml.attributes().value(QLatin1String("caption")).toString();
                if (!readControls(&out->systemMenu, m_owner))
                    return false;
            } else if (name == QLatin1String("ribbon")) {
                if (!readTabs(out))
                    return false;
            } else {
                return fail(QStringLiteral("unknown element <%1>").arg(name.toString()));
            }
        }
        // readNextStartElement also stops on a malformed document, and this catches that case.
        if (m_xml.hasError())
            return fail(m_xml.errorString());
        return true;
    }

    QString error() const { return m_error; }

private:
    // Keeps only the first message, so a later fail reached while unwinding cannot hide the real
    // cause. The line is the reader's line at the time of the call. It always returns false, so
    // callers can write return fail(...).
    bool fail(const QString& message) {
        if (m_error.isEmpty())
            m_error = QStringLiteral("line %1: %2").arg(m_xml.lineNumber()).arg(message);
        return false;
    }

    // A missing or non-numeric id converts with ok false, and zero or a negative value is refused
    // as well: id="0" or id="x" fails. One set serves tabs, groups and controls alike, so id 1021
    // on both a tab and a button is a duplicate.
    bool readId(int* id) {
        bool ok = false;
        *id = m_xml.attributes().value(QLatin1String("id")).toInt(&ok);
        if (!ok || *id <= 0)
            return fail(QStringLiteral("<%1> needs a positive numeric id").arg(m_xml.name()));
        if (m_ids.contains(*id))
            return fail(QStringLiteral("id %1 is used twice").arg(*id));
        m_ids.insert(*id);
        return true;
    }

    // A missing attribute yields an empty string.
    QString attribute(const char* name) const {
        return m_xml.attributes().value(QLatin1String(name)).toString();
    }

    // Image ids go through neither readId nor m_ids. Any integer is accepted, zero included, and
    // an image may share a control's id, since a control's image attribute names one. A repeated
    // image id replaces the earlier entry.
    bool readImages(RibbonLoader::Definition* out) {
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() != QLatin1String("image"))
                return fail(QStringLiteral("unknown element <%1> in <images>").arg(m_xml.name()));
            bool ok = false;
            const int id = m_xml.attributes().value(QLatin1String("id")).toInt(&ok);
            const QColor color = QColor::fromString(attribute("color"));
            if (!ok || !color.isValid())
                return fail(QStringLiteral("<image> needs a numeric id and a colour"));
            out->images.insert(id, {attribute("glyph"), color});
            // Skips any content inside <image>, so the loop resumes at the next sibling.
            m_xml.skipCurrentElement();
        }
        return !m_xml.hasError() || fail(m_xml.errorString());
    }

    bool readTabs(RibbonLoader::Definition* out) {
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() != QLatin1String("tab"))
                return fail(QStringLiteral("unknown element <%1> in <ribbon>").arg(m_xml.name()));
            int id = 0;
            if (!readId(&id))
                return false;
            // Parented to m_owner, the scratch object in parse, so a tab built before a later
            // failure is deleted along with it.
            auto* tab = new RibbonTab(id, attribute("caption"), m_owner);
            out->tabs.append(tab);
            // Reads groups until </tab>, after which the outer loop goes on to the next <tab>.
            while (m_xml.readNextStartElement()) {
                if (m_xml.name() != QLatin1String("group"))
                    return fail(QStringLiteral("unknown element <%1> in <tab>").arg(m_xml.name()));
                int groupId = 0;
                if (!readId(&groupId))
                    return false;
                auto* group = new RibbonGroup(groupId, attribute("caption"), tab);
                tab->addGroup(group);
                // Controls are collected first and attached only after the whole group body reads
                // without error.
                QList<CommandBarControl*> controls;
                if (!readControls(&controls, group))
                    return false;
                for (CommandBarControl* control : controls)
                    group->addControl(control);
            }
        }
        return !m_xml.hasError() || fail(m_xml.errorString());
    }

    // Reads the control elements up to the end of the current element.
    bool readControls(QList<CommandBarControl*>* controls, QObject* parent) {
        while (m_xml.readNextStartElement()) {
            CommandBarControl* control = nullptr;
            if (!readControl(&control, parent))
                return false;
            controls->append(control);
        }
        return !m_xml.hasError() || fail(m_xml.errorString());
    }

    bool readControl(CommandBarControl** result, QObject* parent) {
        // Element names map to control types. Any other name fails, <item> outside a combo
        // included.
        static const QHash<QString, CommandBarControl::Type> types = {
            {QStringLiteral("button"), CommandBarControl::Button},
            {QStringLiteral("checkbox"), CommandBarControl::CheckBox},
            {QStringLiteral("combo"), CommandBarControl::ComboBox},
            {QStringLiteral("popup"), CommandBarControl::Popup},
        };
        const QString element = m_xml.name().toString();
        const auto type = types.constFind(element);
        if (type == types.constEnd())
            return fail(QStringLiteral("unknown control <%1>").arg(element));
        int id = 0;
        if (!readId(&id))
            return false;
        auto* control = new CommandBarControl(*type, id, attribute("key"), parent);
        *result = control;
        control->setCaption(attribute("caption"));
        control->setDescription(attribute("description"));
        // A missing or non-numeric image attribute gives icon id 0.
        control->setIconId(attribute("image").toInt());
        control->setLarge(attribute("size") == QLatin1String("large"));
        // Only the exact text "true" checks the control, and only "false" hides it. Any other
        // value leaves the defaults.
        if (attribute("checked") == QLatin1String("true"))
            control->setChecked(true);
        if (attribute("visible") == QLatin1String("false"))
            control->setVisible(false);
        if (*type == CommandBarControl::ComboBox) {
            const int width = attribute("width").toInt();
            const int selected = attribute("selected").toInt();
            const bool editable = attribute("editable") == QLatin1String("true");
            if (width > 0)
                control->setWidth(width);
            // Reads <item> children up to </combo>. readElementText consumes each item through its
            // end tag, so no skipCurrentElement is needed here.
            while (m_xml.readNextStartElement()) {
                if (m_xml.name() != QLatin1String("item"))
                    return fail(QStringLiteral("a combo holds only <item> elements"));
                control->addItem(m_xml.readElementText());
            }
            // The index and editability are applied once the items are in. An absent selected
            // attribute gives 0.
            control->setListIndex(selected);
            control->setEditable(editable);
            return !m_xml.hasError() || fail(m_xml.errorString());
        }
        if (*type == CommandBarControl::Popup) {
            QList<CommandBarControl*> children;
            // The children are parented to the popup control itself and may nest further popups.
            // readControls has already reported any reader error.
            if (!readControls(&children, control))
                return false;
            for (CommandBarControl* child : children)
                control->addChild(child);
            return true;
        }
        // Buttons and check boxes take no content, and anything inside them is skipped unread.
        m_xml.skipCurrentElement();
        return true;
    }

    QXmlStreamReader m_xml;
    QObject* m_owner;
    QSet<int> m_ids;
    QString m_error;
};

} // namespace

// Everything is built under scratch. On success the tabs and system-menu controls are moved to
// owner before scratch is destroyed, and groups and controls follow as their children. On failure
// scratch takes every object with it and *out is left untouched.
bool RibbonLoader::parse(const QByteArray& document, QObject* owner, Definition* out,
                         QString* error) {
    // Build under a scratch parent so that a failure leaves nothing behind.
    auto scratch = std::make_unique<QObject>();
    Parser parser(document, scratch.get());
    Definition definition;
    if (!parser.run(&definition)) {
        if (error)
            *error = parser.error();
        return false;
    }
    for (RibbonTab* tab : definition.tabs)
        tab->setParent(owner);
    for (CommandBarControl* control : definition.systemMenu)
        control->setParent(owner);
    *out = definition;
    return true;
}

// Reads the whole file into memory and puts the path in front of either the open error or the
// parser's line-numbered message.
bool RibbonLoader::loadFile(const QString& path, QObject* owner, Definition* out, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return false;
    }
    QString parseError;
    if (!parse(file.readAll(), owner, out, &parseError)) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, parseError);
        return false;
    }
    return true;
}

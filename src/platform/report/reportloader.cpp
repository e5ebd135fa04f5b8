// The definitions file reader. Every report of the file is parsed, so a
// malformed file is refused whichever report is asked for, and the message
// says where the fault lies.
#include "platform/report/reportloader.h"

#include "platform/report/reporterror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

namespace {

struct FileReader {
    QString file;
    QXmlStreamReader xml;
    QFont defaultFont{QStringLiteral("DejaVu Sans"), 9};

    [[noreturn]] void fail(const QString& what) {
        throw ReportError(QStringLiteral("Il file dei report \"%1\" non è valido (riga %2, "
                                         "colonna %3): %4")
                              .arg(QDir::toNativeSeparators(file),
                                   QString::number(xml.lineNumber()),
                                   QString::number(xml.columnNumber()), what));
    }

    QString attr(const char* name) const {
        return xml.attributes().value(QLatin1String(name)).toString();
    }
    bool has(const char* name) const { return xml.attributes().hasAttribute(QLatin1String(name)); }

    double number(const char* name, double fallback) {
        if (!has(name))
            return fallback;
        bool ok = false;
        const double value = attr(name).trimmed().toDouble(&ok);
        if (!ok || value < 0)
            fail(QStringLiteral("l'attributo %1=\"%2\" non è una misura valida.")
                     .arg(QLatin1String(name), attr(name)));
        return value;
    }

    bool flag(const char* name, bool fallback) {
        if (!has(name))
            return fallback;
        const QString value = attr(name).trimmed().toLower();
        if (value == QLatin1String("true") || value == QLatin1String("1"))
            return true;
        if (value == QLatin1String("false") || value == QLatin1String("0"))
            return false;
        fail(QStringLiteral("l'attributo %1=\"%2\" deve valere true o false.")
                 .arg(QLatin1String(name), attr(name)));
    }

    QColor color(const char* name, const QColor& fallback) {
        if (!has(name))
            return fallback;
        const QColor value = QColor::fromString(attr(name).trimmed());
        if (!value.isValid())
            fail(QStringLiteral("l'attributo %1=\"%2\" non è un colore.")
                     .arg(QLatin1String(name), attr(name)));
        return value;
    }

    QRectF rect() {
        return QRectF(number("left", 0), number("top", 0), number("width", 0), number("height", 0));
    }

    QFont font(const QFont& base) {
        QFont f = base;
        if (has("font"))
            f.setFamily(attr("font"));
        if (has("size")) {
            const double size = number("size", base.pointSizeF());
            if (size <= 0)
                fail(QStringLiteral("la dimensione del carattere deve essere positiva."));
            f.setPointSizeF(size);
        }
        f.setBold(flag("bold", base.bold()));
        f.setItalic(flag("italic", base.italic()));
        return f;
    }

    Qt::Alignment alignment() {
        Qt::Alignment h = Qt::AlignLeft;
        Qt::Alignment v = Qt::AlignVCenter;
        const QString a = attr("align");
        if (a == QLatin1String("center"))
            h = Qt::AlignHCenter;
        else if (a == QLatin1String("right"))
            h = Qt::AlignRight;
        else if (!a.isEmpty() && a != QLatin1String("left"))
            fail(QStringLiteral("align=\"%1\" non è left, center o right.").arg(a));
        const QString va = attr("valign");
        if (va == QLatin1String("top"))
            v = Qt::AlignTop;
        else if (va == QLatin1String("bottom"))
            v = Qt::AlignBottom;
        else if (!va.isEmpty() && va != QLatin1String("middle"))
            fail(QStringLiteral("valign=\"%1\" non è top, middle o bottom.").arg(va));
        return h | v;
    }

    ReportFieldDef field(ReportFieldDef::Kind kind, const QFont& base) {
        ReportFieldDef f;
        f.kind = kind;
        f.name = attr("name");
        f.rect = rect();
        f.text = attr("text");
        f.source = attr("source");
        f.join = attr("join");
        f.format = attr("format");
        if (!f.format.isEmpty() && f.format != QLatin1String("d")) {
            bool ok = f.format.size() >= 2 && f.format.at(0) == QLatin1Char('n');
            if (ok)
                f.format.mid(1).toInt(&ok);
            if (!ok)
                fail(QStringLiteral("format=\"%1\" non è un formato conosciuto (nN o d).")
                         .arg(f.format));
        }
        f.prefix = attr("prefix");
        f.suffix = attr("suffix");
        f.font = font(base);
        f.color = color("color", Qt::black);
        f.align = alignment();
        f.wrap = flag("wrap", false);
        f.back = color("back", QColor());
        f.backSource = attr("backSource");
        f.borderColor = color("borderColor", Qt::black);
        f.borderWidth = number("border", kind == ReportFieldDef::Line ? 0.2 : 0);
        f.padding = number("padding", 1);
        xml.skipCurrentElement();
        return f;
    }

    ReportSectionDef section(const QFont& base, int groups) {
        static const QStringList kinds = {
            QStringLiteral("ReportHeader"), QStringLiteral("PageHeader"),
            QStringLiteral("GroupHeader"),  QStringLiteral("Detail"),
            QStringLiteral("GroupFooter"),  QStringLiteral("PageFooter"),
            QStringLiteral("ReportFooter")};
        ReportSectionDef s;
        s.name = attr("name");
        const int kind = kinds.indexOf(attr("kind"));
        if (kind < 0)
            fail(QStringLiteral("la sezione \"%1\" ha il tipo sconosciuto \"%2\".")
                     .arg(s.name, attr("kind")));
        s.kind = ReportSectionDef::Kind(kind);
        if (s.kind == ReportSectionDef::GroupHeader || s.kind == ReportSectionDef::GroupFooter) {
            s.group = int(number("group", -1));
            if (s.group < 0 || s.group >= groups)
                fail(QStringLiteral("la sezione \"%1\" nomina un gruppo che non esiste.")
                         .arg(s.name));
        }
        s.height = number("height", 0);
        s.visible = flag("visible", true);
        s.pageBreakBefore = attr("pageBreak") == QLatin1String("before");
        s.repeat = flag("repeat", false);
        while (xml.readNextStartElement()) {
            const auto tag = xml.name();
            if (tag == QLatin1String("Text"))
                s.fields.push_back(field(ReportFieldDef::Text, base));
            else if (tag == QLatin1String("Picture"))
                s.fields.push_back(field(ReportFieldDef::Picture, base));
            else if (tag == QLatin1String("Subreport"))
                s.fields.push_back(field(ReportFieldDef::Subreport, base));
            else if (tag == QLatin1String("Box"))
                s.fields.push_back(field(ReportFieldDef::Box, base));
            else if (tag == QLatin1String("Line"))
                s.fields.push_back(field(ReportFieldDef::Line, base));
            else
                fail(QStringLiteral("elemento <%1> sconosciuto nella sezione \"%2\".")
                         .arg(tag.toString(), s.name));
        }
        return s;
    }

    void page(ReportDef& def) {
        const QString size = attr("size");
        QSizeF paper(210, 297);
        if (size == QLatin1String("A3"))
            paper = QSizeF(297, 420);
        else if (size == QLatin1String("Letter"))
            paper = QSizeF(215.9, 279.4);
        else if (!size.isEmpty() && size != QLatin1String("A4"))
            fail(QStringLiteral("il formato di pagina \"%1\" non è A4, A3 o Letter.").arg(size));
        if (attr("orientation") == QLatin1String("landscape"))
            paper.transpose();
        def.paper = paper;
        def.margins = QMarginsF(number("left", 10), number("top", 10), number("right", 10),
                                number("bottom", 10));
        xml.skipCurrentElement();
    }

    ReportDef report() {
        ReportDef def;
        def.name = attr("name");
        def.title = attr("title");
        if (def.name.isEmpty())
            fail(QStringLiteral("un report non ha nome."));
        QFont base = defaultFont;
        while (xml.readNextStartElement()) {
            const auto tag = xml.name();
            if (tag == QLatin1String("Page")) {
                page(def);
            } else if (tag == QLatin1String("Font")) {
                base = font(base);
                xml.skipCurrentElement();
            } else if (tag == QLatin1String("RecordSource")) {
                def.recordSource = xml.readElementText().trimmed();
            } else if (tag == QLatin1String("Group")) {
                ReportGroupDef group;
                group.name = attr("name");
                for (const QString& column : attr("by").split(QLatin1Char(','), Qt::SkipEmptyParts))
                    group.columns << column.trimmed();
                if (group.columns.isEmpty())
                    fail(QStringLiteral("il gruppo \"%1\" non dice per quali colonne raggruppa.")
                             .arg(group.name));
                def.groups.push_back(group);
                xml.skipCurrentElement();
            } else if (tag == QLatin1String("Section")) {
                def.sections.push_back(section(base, int(def.groups.size())));
            } else {
                fail(QStringLiteral("elemento <%1> sconosciuto nel report \"%2\".")
                         .arg(tag.toString(), def.name));
            }
        }
        return def;
    }

    std::vector<ReportDef> all() {
        QFile f(file);
        if (!QFileInfo(file).isFile())
            throw ReportError(QStringLiteral("Il file dei report \"%1\" non esiste.")
                                  .arg(QDir::toNativeSeparators(file)));
        if (!f.open(QIODevice::ReadOnly))
            throw ReportError(QStringLiteral("Il file dei report \"%1\" non si può leggere: %2")
                                  .arg(QDir::toNativeSeparators(file), f.errorString()));
        xml.setDevice(&f);
        std::vector<ReportDef> reports;
        if (!xml.readNextStartElement() || xml.name() != QLatin1String("Reports"))
            fail(QStringLiteral("manca l'elemento <Reports>."));
        while (xml.readNextStartElement()) {
            if (xml.name() != QLatin1String("Report"))
                fail(QStringLiteral("elemento <%1> sconosciuto.").arg(xml.name().toString()));
            reports.push_back(report());
        }
        if (xml.hasError())
            fail(xml.errorString());
        return reports;
    }
};

} // namespace

ReportDef ReportLoader::load(const QString& file, const QString& name) {
    FileReader reader{file, {}, {}};
    for (ReportDef& def : reader.all()) {
        if (def.name == name)
            return std::move(def);
    }
    throw ReportError(QStringLiteral("Il file dei report \"%1\" non contiene il report \"%2\".")
                          .arg(QDir::toNativeSeparators(file), name));
}

QStringList ReportLoader::reportNames(const QString& file) {
    FileReader reader{file, {}, {}};
    QStringList names;
    for (const ReportDef& def : reader.all())
        names << def.name;
    return names;
}

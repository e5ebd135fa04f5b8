// The pieces calculator's request and the meaning of the engine's answer.
#include "calculator/countrequest.h"

#include "optimisation/outcometext.h"
#include "platform/grid/typednumber.h"

#include <QLocale>

#include <cmath>

namespace PiecesRequest {

namespace {

// The article is offered this many times: more than ever fit on a pallet.
constexpr int kOfferedPieces = 9999;
// The size of the box that fits nothing, in tenths.
constexpr int kNothingFits = 99999;
// Beyond this a typed size is no pallet or article of this world (and its
// tenths would leave the range the engine takes).
constexpr double kLargestSize = 99999;

bool positive(const std::optional<double>& size) {
    return size && *size > 0;
}

} // namespace

std::optional<double> readSize(const QString& text) {
    if (text.trimmed().isEmpty())
        return std::nullopt;
    const std::optional<double> value = TypedNumber::read(text);
    if (!value || std::fabs(*value) > kLargestSize)
        return std::nullopt;
    return value;
}

bool savable(const QString& text) {
    if (text.trimmed().isEmpty())
        return true;
    const std::optional<double> size = readSize(text);
    return size && *size >= 0 && *size == std::floor(*size);
}

qint64 tenths(double size) {
    return static_cast<qint64>(std::nearbyint(size * 10.0));
}

QString usableHeight(const QString& altPallet, const QString& spessPallet) {
    const std::optional<double> height = readSize(altPallet);
    const std::optional<double> thickness =
        spessPallet.trimmed().isEmpty() ? std::optional<double>(0) : readSize(spessPallet);
    if (!height || !thickness)
        return QString();
    // The plain number as the locale writes it, without grouping: the field
    // is read back as a typed size.
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(*height - *thickness, 'g', 15);
}

Checked check(const Fields& f) {
    Checked result;
    const auto lungArt = readSize(f.lungArt), largArt = readSize(f.largArt),
               altArt = readSize(f.altArt);
    if (!positive(lungArt) || !positive(largArt) || !positive(altArt)) {
        result.refusal = Refusal::Article;
        return result;
    }
    const auto spess =
        f.spessPallet.trimmed().isEmpty() ? std::optional<double>(0) : readSize(f.spessPallet);
    if (!positive(readSize(f.lungPallet)) || !positive(readSize(f.largPallet)) ||
        !positive(readSize(f.altPallet)) || !spess || *spess < 0) {
        result.refusal = Refusal::Pallet;
        return result;
    }
    const auto spzLung = readSize(f.spzLung), spzLarg = readSize(f.spzLarg),
               spzAlt = readSize(f.spzAlt);
    if (!positive(spzLung) || !positive(spzLarg) || !positive(spzAlt)) {
        result.refusal = Refusal::UsableSpace;
        return result;
    }
    result.sizes = {*lungArt, *largArt, *altArt, *spzLung, *spzLarg, *spzAlt};
    return result;
}

QString refusalText(Refusal refusal) {
    switch (refusal) {
    case Refusal::None:
        break;
    case Refusal::Article:
        return QStringLiteral("Le misure dell'Articolo non sono valide.");
    case Refusal::Pallet:
        return QStringLiteral("Le misure del Pallet non sono valide.");
    case Refusal::UsableSpace:
        return QStringLiteral("Le misure dello Spazio utile non sono valide.");
    }
    return QString();
}

Row containerRow(const Sizes& s) {
    return {{QStringLiteral("ID"), 1},
            {QStringLiteral("ContainerName"), QStringLiteral("Pallet")},
            {QStringLiteral("Width"), tenths(s.spzLarg)},
            {QStringLiteral("Length"), tenths(s.spzLung)},
            {QStringLiteral("Height"), tenths(s.spzAlt)},
            {QStringLiteral("Quantity"), 1},
            {QStringLiteral("MaxWeight"), 0},
            {QStringLiteral("Direction"), QStringLiteral("Yes")},
            {QStringLiteral("Weight"), QStringLiteral("Yes")},
            {QStringLiteral("BoxOrder"), QStringLiteral("Yes")},
            {QStringLiteral("LoadPriority"), 4},
            {QStringLiteral("Price"), 0}};
}

QList<Row> boxRows(const QString& codArt, const Sizes& s) {
    const auto row = [](int id, const QVariant& name, const QVariant& width, const QVariant& length,
                        const QVariant& height, int quantity) {
        return Row{{QStringLiteral("ID"), id},
                   {QStringLiteral("Name"), name},
                   {QStringLiteral("Width"), width},
                   {QStringLiteral("Length"), length},
                   {QStringLiteral("Height"), height},
                   {QStringLiteral("Quantity"), quantity},
                   {QStringLiteral("Direction"), QStringLiteral("Yes")},
                   {QStringLiteral("Weight"), 0},
                   {QStringLiteral("Dest"), 0},
                   {QStringLiteral("Color"), 0}};
    };
    return {row(1, codArt, tenths(s.largArt), tenths(s.lungArt), tenths(s.altArt), kOfferedPieces),
            row(2, QStringLiteral("Nessuno"), kNothingFits, kNothingFits, kNothingFits, 1)};
}

Outcome outcomeOf(qint32 code, long placements) {
    switch (code) {
    case -2:
        return {true, EngineNotStartedText(), false};
    case 1:
        return {true,
                QStringLiteral("Database non trovato o impossibile connettersi in questo momento."),
                false};
    case 3:
        if (placements == 0)
            return {false, QString(), true};
        break;
    case 4:
        return {true, QStringLiteral("Errore generico."), false};
    case 6:
        if (placements == 0)
            return {true, QStringLiteral("Time Out, elaborazione più lunga di 10 minuti."), false};
        break;
    default:
        break;
    }
    return {};
}

} // namespace PiecesRequest

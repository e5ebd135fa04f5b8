// The question the pieces calculator puts to the packing engine, apart from
// the window: the typed sizes read and checked, the exchange rows in tenths
// of a millimetre, and what the engine's answer means for the user.
//
// The engine is offered the usable space of the pallet as its only container
// and the article 9999 times, together with one box ("Nessuno") larger than
// any pallet. That box never fits, so a sound run always reports boxes left
// out (9, 2 or 5) and 3 means the article itself does not fit.
#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

#include <optional>

namespace PiecesRequest {

// A typed size read as every typed number is (TypedNumber: "12,5" and
// "12.5" are 12.5, "1.200" is 1200), blanks around ignored. Nothing for a
// blank text, one that is no number, or one beyond any pallet.
std::optional<double> readSize(const QString& text);

// Whether a size can go back to the article, whose columns hold whole
// millimetres: a blank text (no value) or a whole number not below 0.
bool savable(const QString& text);

// A size in whole tenths, as the exchange tables store it.
qint64 tenths(double size);

// The usable height the window shows: pallet height minus base thickness, in
// the locale's number text. A blank thickness counts as 0; a blank or
// unreadable height, or an unreadable thickness, gives a blank text.
QString usableHeight(const QString& altPallet, const QString& spessPallet);

// The fields of the window that the computation reads.
struct Fields {
    QString codArt;
    QString lungArt, largArt, altArt;
    QString lungPallet, largPallet, altPallet, spessPallet;
    QString spzLung, spzLarg, spzAlt;
};

enum class Refusal { None, Article, Pallet, UsableSpace };

// The sizes of a request that passed the checks, in millimetres.
struct Sizes {
    double lungArt = 0, largArt = 0, altArt = 0;
    double spzLung = 0, spzLarg = 0, spzAlt = 0;
};

struct Checked {
    Refusal refusal = Refusal::None;
    Sizes sizes;
};

// Checks in this order: the article's sizes (each a number above 0), the
// pallet's (each above 0, the base thickness blank or not negative), the
// usable space (each above 0). The first group that fails is the refusal.
Checked check(const Fields& fields);

// The content line of the message for a refusal (empty for None).
QString refusalText(Refusal refusal);

// One exchange row: column names and values in the order they are written.
using Row = QList<QPair<QString, QVariant>>;

// The one ContainerTable row: the usable space, loaded from the top.
Row containerRow(const Sizes& sizes);
// The two BoxDataTable rows: the article offered 9999 times, and "Nessuno".
QList<Row> boxRows(const QString& codArt, const Sizes& sizes);

// What an engine answer means here, given the number of rows it placed.
struct Outcome {
    // The run gave no count to keep: saving is refused until the next run.
    bool failed = false;
    // The content line of the message to show; empty: no message.
    QString message;
    // The article does not fit on the pallet: the count 0 is a true answer.
    bool doesNotFit = false;
};
Outcome outcomeOf(qint32 code, long placements);

} // namespace PiecesRequest

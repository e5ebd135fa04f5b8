/*
 * Turns the end of an optimisation run into the planner's message, in Italian. The per-code
 * overload maps each engine code to a fixed sentence. The outcome overload picks that sentence or,
 * for the time-limit code, a longer account built from the pallet counts and the engine's seconds.
 * When pallets changed during the run, it adds a paragraph saying so. The texts the outcome
 * overload adds use the default locale's number format.
 */
#include "optimisation/outcometext.h"

#include <QLocale>
#include <QStringList>

// Codes without a case of their own, such as 7 or -1, fall to the default branch, which names the
// bare number.
QString OptimisationOutcomeText(qint32 code, bool anyPlaced) {
    switch (code) {
    case 0:
        // Only code 0 looks at `anyPlaced`: a run the engine called a success but that placed
        // nothing is reported as having produced no pallet.
        return anyPlaced ? QStringLiteral("Elaborazione completata con successo.")
                         : QStringLiteral("L'elaborazione non ha prodotto nessun pallet.");
    case 1:
        return QStringLiteral("Database non trovato o impossibile connettersi in questo momento.");
    case 2:
        return QStringLiteral("I container non sono abbastanza per completare tutto il carico.");
    case 3:
        return QStringLiteral(
            "Un pallet è troppo grande. Impossibile caricarlo nei container disponibili.");
    case 4:
        return QStringLiteral("Errore generico.");
    case 5:
        return QStringLiteral("Elaborazione perfetta. Tutti i container sono stati utilizzati.");
    case 6:
        return QStringLiteral("Time Out, elaborazione più lunga di 10 minuti.");
    case 8:
        return QStringLiteral(
            "Alcuni pallet eccedono i limiti dei container. E' probabile che il peso complessivo "
            "delle scatole superi quello massimo supportato dai container.");
    case 9:
        return QStringLiteral("Alcuni pallet sono grandi ed eccedono i limiti dei container.");
    // The same opening sentence every engine-start failure uses, followed by the note that the
    // previous result stays.
    case -2:
        return EngineNotStartedText() +
               QStringLiteral(" L'ottimizzazione non è stata eseguita e il risultato precedente è "
                              "stato mantenuto.");
    default:
        // For example, code 7 reads "Errore 7.".
        return QStringLiteral("Errore ") + QString::number(code) + QLatin1Char('.');
    }
}

QString EngineNotStartedText() {
    return QStringLiteral("Impossibile avviare il motore di ottimizzazione.");
}

namespace {

// The engine's code for a run cut short by a time limit, and the hard limit
// its own text speaks of.
constexpr qint32 kTimeLimitCode = 6;
// In seconds: timeLimitText compares the engine's own working time against it.
constexpr double kTenMinutes = 600;

// Groups digits the way the default locale does, so in an Italian locale 10000 reads "10.000".
QString number(qint64 n) {
    return QLocale().toString(n);
}

QString seconds(double elapsed) {
    // The seconds are rounded before any wording is chosen: 0.4 becomes 0 and reads "less than a
    // second", 1.4 reads "1 secondo" (singular), and 12.6 reads "13 secondi".
    const qint64 whole = qRound64(elapsed);
    if (whole < 1)
        return QStringLiteral("meno di un secondo");
    return number(whole) + (whole == 1 ? QStringLiteral(" secondo") : QStringLiteral(" secondi"));
}

// "2.273 pallet su 10.000 non sono stati caricati", or that all or none were.
QString leftOut(qint64 offered, qint64 placed) {
    // For example, 10 offered and 7 placed leave 3 out. More placed than offered also counts as
    // all loaded.
    const qint64 out = offered - placed;
    if (out <= 0)
        return offered == 1 ? QStringLiteral("il pallet è stato caricato")
                            : QStringLiteral("tutti i ") + number(offered) +
                                  QStringLiteral(" pallet sono stati caricati");
    // Reached only when some were left out. With none placed, the sentence says that none, or the
    // single pallet, was loaded.
    if (placed <= 0)
        return offered == 1 ? QStringLiteral("il pallet non è stato caricato")
                            : QStringLiteral("nessuno dei ") + number(offered) +
                                  QStringLiteral(" pallet è stato caricato");
    // For example, 10 offered and 7 placed gives "3 pallet su 10 non sono stati caricati", and
    // exactly one left out takes the singular verb.
    return number(out) + QStringLiteral(" pallet su ") + number(offered) +
           (out == 1 ? QStringLiteral(" non è stato caricato")
                     : QStringLiteral(" non sono stati caricati"));
}

QString timeLimitText(const OptimisationOutcome& o) {
    const QString pallets = leftOut(o.offered, o.placed);
    // Past ten minutes, the code's own time-out text is used, followed by the pallet sentence. Its
    // first letter is raised to a capital because the sentence now starts on its own.
    if (o.engineSeconds > kTenMinutes)
        return OptimisationOutcomeText(kTimeLimitCode, o.placed > 0) + u' ' +
               pallets.at(0).toUpper() + pallets.mid(1) + u'.';
    // Under ten minutes, the text says the engine stopped at its own limit after the rounded
    // seconds.
    return QStringLiteral("Il motore di ottimizzazione ha interrotto la ricerca al suo limite di "
                          "tempo e ha concluso dopo ") +
           seconds(o.engineSeconds) + QStringLiteral(": ") + pallets +
           (o.placed >= o.offered
                ? QStringLiteral(", ma la disposizione potrebbe non essere la migliore.")
                : QStringLiteral("."));
}

// Its only caller checks that at least one count is positive, so the list is never empty. When
// both counts are positive, the two parts are joined by " e ".
QString changedText(long deleted, long edited) {
    QStringList parts;
    if (deleted > 0)
        parts << number(deleted) + (deleted == 1
                                        ? QStringLiteral(" è stato eliminato dal magazzino")
                                        : QStringLiteral(" sono stati eliminati dal magazzino"));
    if (edited > 0)
        parts << number(edited) + (edited == 1 ? QStringLiteral(" è stato modificato")
                                               : QStringLiteral(" sono stati modificati"));
    return QStringLiteral("Dei pallet ottimizzati, nel frattempo ") +
           parts.join(QStringLiteral(" e ")) +
           QStringLiteral(": il risultato li riporta come erano all'avvio dell'ottimizzazione. "
                          "Ripetere l'ottimizzazione per tenerne conto.");
}

} // namespace

QString OptimisationOutcomeText(const OptimisationOutcome& outcome) {
    // Only code 6 gets the detailed account; every other code gets its fixed sentence, with
    // `anyPlaced` taken from the placed count.
    QString text = outcome.code == kTimeLimitCode
                       ? timeLimitText(outcome)
                       : OptimisationOutcomeText(outcome.code, outcome.placed > 0);
    // The note about deleted or edited pallets follows after a blank line, whatever the code.
    if (outcome.palletsDeleted > 0 || outcome.palletsEdited > 0)
        text += QStringLiteral("\n\n") + changedText(outcome.palletsDeleted, outcome.palletsEdited);
    return text;
}

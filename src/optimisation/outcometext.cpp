#include "optimisation/outcometext.h"

QString OptimisationOutcomeText(qint32 code, bool anyPlaced) {
    switch (code) {
    case 0:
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
    case -2:
        return QStringLiteral("TimeOut scaduto.");
    default:
        return QStringLiteral("Errore ") + QString::number(code) + QLatin1Char('.');
    }
}

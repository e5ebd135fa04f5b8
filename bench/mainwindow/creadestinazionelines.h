// "Crea destinazione" of a customer in a start whose destinations were never
// shown nor read (the customers panel shown, its rows in): once for a city
// without a destination, which is made (its address looked up on a server
// of the bench's own on 127.0.0.1), once for a city whose destination is in
// the file. The time until the command has ended, the longest time the
// window's event loop stood still meanwhile (a call posted every 50 ms), and
// whether the destinations had been read before and after it.
#pragma once

#include <QByteArray>

#include <optional>
#include <vector>

class fMain;

struct CreaDestinazioneFigures {
    double seconds = -1;
    double standStill = -1;
    bool readBefore = false;
    bool readAfter = false;
    bool linked = false; // the customer linked to its city's destination
};

// Both presses on the window, in that order, as the start leaves it.
std::vector<CreaDestinazioneFigures> measureCreaDestinazione(fMain& window);

// One press as a line of the start's output, and back from it.
QByteArray creaDestinazioneLine(const CreaDestinazioneFigures& figures);
std::optional<CreaDestinazioneFigures> creaDestinazioneFromLine(const QByteArray& line);

void printCreaDestinazione(const std::vector<CreaDestinazioneFigures>& presses);

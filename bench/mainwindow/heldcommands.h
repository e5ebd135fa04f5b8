// The commands of the main window that write the data file on the planner's
// click ("Azzera percorso", "Crea destinazione", "Geo!" of a customer and of
// a destination, an edit saved as its customer's row is left, or before a
// ribbon command, the bar's next button or the close) while another
// workstation holds a write of the file past the database layer's wait: how
// long the window stands still, measured from outside as the planner sees
// it (a call posted every 50 ms), and the box each command ends with.
#pragma once

#include <QString>

#include <vector>

class fMain;

struct HeldCommand {
    const char* name;
    double stillMs = 0;
    QString told; // the main instruction of the box shown, or nothing
};

// Runs each command once on the window, its customers' and destinations'
// panels showing their rows, while a connection of another workstation
// holds a write transaction on `dataFile` (the file of the pallets, the
// customers and the destinations). The geocoding service is answered by a
// server of its own on 127.0.0.1, and the boxes by an answerer of its own.
std::vector<HeldCommand> measureHeldCommands(fMain& window, const QString& dataFile);

void printHeldCommands(const std::vector<HeldCommand>& commands);

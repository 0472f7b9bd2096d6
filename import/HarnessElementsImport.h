// Filling one harness subassembly with its own components from an exchange file: the "Apparatus"
// and "Terminals" rows of that harness become the harness document's element list, their models
// are inserted into it with their properties, and the harness is refreshed in the assembly.
#pragma once

#include "import/ExchangeXml.h"

#include <QString>

// The rows of the apparatus, then the terminal records of harness refdes (exact designation), in
// the reader's order; records that give no row are left out.
QVector<QString> HarnessElementRows(const ImportTable& apparatus, const ImportTable& terminals, const QString& refdes);

// Fills the harness refdes of the active assembly from the file fileXML. Nothing happens without
// such a harness or when its document cannot be opened; tableElements is as before on every path.
void ImportPEForCableFromXML(QString fileXML, QString refdes);

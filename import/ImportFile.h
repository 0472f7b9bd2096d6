// An exchange file as one import reads it: the six tables out of one parse, every designation made
// safe for the stored formats once, so that every comparison of the import sees the same form.
#pragma once

#include "import/ExchangeXml.h"

#include <QString>

// The exchange tables an import reads, in one parse.
struct ExchangeTables {
    ImportTable harnesses;
    ImportTable apparatus;
    ImportTable terminals;
    ImportTable connections;
    ImportTable lugs;
    ImportTable materials;
};

// Why the import refuses a file, in words.
QString ImportRefusalText(ExchangeReadResult reason, const ExchangeElement& where = {});

// Reads the tables of the file; false, with the reason in words, when the file is refused (a second
// table of a name read among them too, naming it). The
// designation columns of every table ("BCO harness", "BCO Harness", "BCO apparatus", "BCO
// terminal", "Block", "CounterPart", "From", "To") come sanitised, the values altered counted. When
// result is given it gets the reader's verdict (Read for a file read). A link is followed only when
// followLinks is true.
bool ReadImportFile(const QString& path, ExchangeTables* tables, QString* reason, ExchangeReadResult* result = nullptr,
                    bool followLinks = true);

// The storage of an assembly that holds its table of connections, one record a connection.
#pragma once

#include "frame/ChangeWidgetTextsUI.h"

#include <string>

// Its name, in the words of the host's language: the one every reader and writer of the table uses.
inline std::wstring ConnectionTableStorage() { return translateTextToWString(L"Таблица соединений"); }

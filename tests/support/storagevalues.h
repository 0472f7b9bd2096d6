// What a document keeps in one of its own storages, for tests that read what the library stored.
#pragma once

#include "host/document.h"

#include <string>
#include <vector>

// The values of the storage name in doc's own collections; empty when there is none.
inline std::vector<std::wstring> storageValues(qxhost::Document& doc, const std::wstring& name)
{
    for (const auto& collection : doc.definition()->collections)
        for (const auto& s : collection ? collection->storages : std::vector<qxhost::StoragePtr>())
            if (s->name == name && !s->removed)
                return s->values;
    return {};
}

// The reference-table and colour dialogs as the library hands them to the subsystems below the
// settings (LibraryHooks::pickReference and pickColour).
#pragma once

#include "frame/Vivev.h"

#include <QString>

ReferencePick RunReferencePick(const ReferencePickRequest& request);
QString RunColourPick(const QString& coloursFile);

// Where an unfolding is stored: the file offered by default, the targets refused, and the open
// document that already holds a target.
#pragma once

#include <qxapi/qxapi.h>

#include <QString>

// The harness file's folder, "/", the translated prefix "Развертка_" cleaned of path separators
// and "..", and the harness file's name.
QString UnfoldingDefaultPath(const QString& fileCord);

// Why target cannot take the unfolding: it is the harness file or the assembly's file (compared as
// canonical paths). Empty when it can.
QString UnfoldingTargetProblem(const QString& target, const QString& fileCord, const QString& assemblyFile);

// The open document whose file is target (compared as canonical paths); empty when none is.
qxapi::IQuorixDocumentPtr OpenDocumentOfFile(const QString& target);

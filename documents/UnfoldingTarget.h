// Where an unfolding is stored: the file offered by default, the file the dialog's answer names, the
// targets refused, and the open document that already holds a target.
#pragma once

#include <qxapi/qxapi.h>

#include <QString>

class FileBuiltBeside;

// The harness file's folder, "/", the translated prefix "Развертка_" cleaned of path separators
// and "..", and the harness file's name.
QString UnfoldingDefaultPath(const QString& fileCord);

// The file an answer of the save dialog names: made absolute against the dialog's folder, its folder
// resolved as the file system does. Empty for a name that is no file name here: one beginning with
// ':' (Qt would take it for a resource) or one whose folder does not exist.
QString UnfoldingTargetFile(const QString& chosen, const QString& dialogFolder);

// Why target (as UnfoldingTargetFile gives it) cannot take the unfolding; empty when it can. Refused,
// each by the file's name: a symbolic link, the harness file, the assembly's file and the file of
// any component of the open assembly (assemblyTop), compared as canonical paths. Only a new file or
// an earlier unfolding may be replaced.
QString UnfoldingTargetProblem(const QString& target, const QString& fileCord, const QString& assemblyFile,
                               const qxapi::IPartPtr& assemblyTop = {});

// Why an existing target cannot be replaced: a file that may not be written is refused by its own
// name, as a read-only harness file is. Empty when it can be.
QString UnfoldingReplaceProblem(const QString& target);

// An error of the unfolding's build, translated: shown as the harness's errors are, or gathered with
// the build's other messages while a NotSavedFiles lives.
void ShowUnfoldingError(const QString& text);

// The open document whose file is target (compared as canonical paths); empty when none is.
qxapi::IQuorixDocumentPtr OpenDocumentOfFile(const QString& target);

// Closes the unfolding built and saved beside its target, moves its file over the target and opens
// it there, active. Empty, with the message shown and the assembly active, when that fails; the
// target is then as it was unless the move itself was done.
qxapi::IQuorixDocument3DPtr PutUnfoldingInPlace(const qxapi::IQuorixDocumentPtr& built, FileBuiltBeside* fresh,
                                                const QString& target, const qxapi::IQuorixDocument3DPtr& assembly);

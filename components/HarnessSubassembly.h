// Saving a new harness (or cable) as its own subassembly file of the active assembly: the checks of
// the texts and of the chosen file, an empty harness made by the host or a copy of an existing
// harness with its tables carried over, and the harness marking of the file and of the component.
#pragma once

#include <qxapi/qxapi.h>

#include <QString>
#include <QStringList>

// The message for texts that cannot make a harness; empty when they can. Name and designation must
// be given; none of the three holds a character refused in designations, nor '#'.
QString HarnessTextsProblem(const QString& name, const QString& mark, const QString& refdes);

// The file offered for a new harness: the folder of documentPath, then mark_name.qxa.
QString HarnessDefaultPath(const QString& documentPath, const QString& mark, const QString& name);

// Why fileName cannot take a new harness; empty when it can. Refused: a symbolic link, a folder or an
// existing file that cannot be written, the file of the source harness (sourceFile, when given), of
// the active assembly, of any open document or of any component of the active assembly.
QString HarnessTargetProblem(const QString& fileName, const QString& sourceFile);

// Makes the harness in the file fileName and inserts it into the active assembly doc: empty
// (the host makes the file) when source is null, else as a copy of the harness part source placed at
// the far corner of its box, the source's tables carried over with the harness designation replaced
// by refdes, and without what the source's forming made (route contours and their tubes, shared
// stretches, link lines, the bill of materials and its local parts), which HarnessCopyNotFormedText
// then tells. Then the file's top part and the component get name, marking and the harness rows; doc
// is active again. Null, after a message and with every file and the assembly as they were, when the
// file could not be made, inserted, left without the formed objects or saved with its marking.
qxapi::IPartPtr MakeHarnessSubassembly(qxapi::IQuorixDocument3DPtr doc, const QString& fileName, const QString& refdes,
                                       const QString& name, const QString& mark, qxapi::IPartPtr source);

// "Жгут <refdes> скопирован из жгута <source> без трасс, трубок, линий связей и объектов
// спецификации: жгут <refdes> не сформирован.", translated.
QString HarnessCopyNotFormedText(const QString& refdes, const QString& source);

// The copy alone: the source's file copied to fileName, inserted and placed, tables carried over,
// the source's formed objects left out.
// Null, after a message and with the files and the assembly as they were, when it cannot be done.
qxapi::IPartPtr CopyHarnessComposition(qxapi::IQuorixDocument3DPtr doc, qxapi::IPartPtr source, const QString& fileName,
                                       const QString& refdes);

// "В жгуте <refdes> нет компонентов: <missing>", the first few named and the rest counted.
QString MissingComponentsMessage(const QString& refdes, const QStringList& missing);

// The designations among designations that no component of the assembly's harness refdes carries
// with its marking, in their order; all of them without such a harness.
QStringList MissingHarnessComponents(const QString& refdes, const QStringList& designations);

// For each harness doc's element list names, whose connectors named by its records' harness ends
// the assembly's harness lacks, MissingComponentsMessage: what a command telling anything over such
// a harness names again, as the import that left it so did.
QStringList LackingHarnessComponentsMessages(const qxapi::IQuorixDocument3DPtr& doc);

#include "documents/UnfoldingTarget.h"

#include "frame/ChangeWidgetTextsUI.h"
#include "frame/SafeFiles.h"
#include "frame/globals.h"
#include "frame/partsearch.h"
#include "frame/pickedobjects.h"

#include <QDir>
#include <QFileInfo>

using namespace qxapi;

namespace {

// A path as the file system resolves it; empty for an empty path or a file that is not there.
QString canonicalPath(const QString& path) { return path.isEmpty() ? QString() : QFileInfo(path).canonicalFilePath(); }

} // namespace

QString UnfoldingDefaultPath(const QString& fileCord)
{
    // A dictionary entry must not move the unfolding into another folder.
    QString prefix = translateTextToQString(L"Развертка_");
    prefix.remove('/');
    prefix.remove('\\');
    prefix.remove(QStringLiteral(".."));
    const QFileInfo harness(fileCord);
    return harness.path() + "/" + prefix + harness.fileName();
}

QString UnfoldingTargetFile(const QString& chosen, const QString& dialogFolder)
{
    if (chosen.isEmpty() || chosen.startsWith(':') || QFileInfo(chosen).fileName().startsWith(':'))
        return {};
    const QFileInfo absolute(QDir(dialogFolder).absoluteFilePath(chosen));
    const QString folder = QFileInfo(absolute.absolutePath()).canonicalFilePath();
    if (folder.isEmpty() || absolute.fileName().isEmpty())
        return {};
    return QDir(folder).filePath(absolute.fileName());
}

QString UnfoldingTargetProblem(const QString& target, const QString& fileCord, const QString& assemblyFile,
                               const IPartPtr& assemblyTop)
{
    const QString shown = QDir::toNativeSeparators(target);
    // A link would have its target, wherever that is, overwritten.
    if (QFileInfo(target).isSymLink())
        return QStringLiteral("Развертку нельзя записать в символическую ссылку: ") + shown;
    const QString canonical = canonicalPath(target);
    if (canonical.isEmpty())
        return {};
    if (canonical == canonicalPath(fileCord))
        return QStringLiteral("Развертку нельзя записать в файл самого жгута: ") + shown;
    if (canonical == canonicalPath(assemblyFile))
        return QStringLiteral("Развертку нельзя записать в файл сборки: ") + shown;
    if (IsComponentFile(assemblyTop, canonical))
        return QStringLiteral("Развертку нельзя записать в файл компонента сборки: ") + shown;
    return {};
}

QString UnfoldingReplaceProblem(const QString& target)
{
    const QFileInfo file(target);
    // Read-only as its owner marked it, also for a user whom the system would let write anyway.
    if (file.isFile() && (!file.isWritable() || !(file.permissions() & QFileDevice::WriteOwner)))
        return QStringLiteral("Нет права записи в файл ") + QDir::toNativeSeparators(target);
    return {};
}

void ShowUnfoldingError(const QString& text) { ShowNotStored(translateTextToQString(text.toStdWString())); }

IQuorixDocumentPtr OpenDocumentOfFile(const QString& target)
{
    const QString canonical = canonicalPath(target);
    const IDocumentsPtr docs = quorixApp ? quorixApp->GetDocuments() : IDocumentsPtr();
    if (canonical.isEmpty() || !docs)
        return {};
    for (int i = 0; i < docs->GetCount(); ++i) {
        const IQuorixDocumentPtr open = docs->GetItem(i);
        if (open && canonicalPath(QString::fromStdWString(open->GetFilePath())) == canonical)
            return open;
    }
    return {};
}

IQuorixDocument3DPtr PutUnfoldingInPlace(const IQuorixDocumentPtr& built, FileBuiltBeside* fresh, const QString& target,
                                         const IQuorixDocument3DPtr& assembly)
{
    const IDocumentsPtr docs = quorixApp ? quorixApp->GetDocuments() : IDocumentsPtr();
    // Saved already: nothing is left to write.
    built->Close(qxCloseDiscard);
    const Written moved = fresh->moveOver();
    const IQuorixDocumentPtr opened = moved && docs ? docs->Open(target.toStdWString(), true, false) : IQuorixDocumentPtr();
    if (!opened) {
        if (assembly)
            assembly->Activate();
        ShowUnfoldingError((moved ? QStringLiteral("Не удалось открыть развертку ") : QStringLiteral("Не удалось записать развертку в ")) +
                         QDir::toNativeSeparators(target));
        return {};
    }
    opened->Activate();
    return IQuorixDocument3DPtr(opened);
}

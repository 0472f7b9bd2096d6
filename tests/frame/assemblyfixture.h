// An active assembly for the command handler and the event subscribers, with harness documents
// and library windows beside it; the library lets go of the host before the world goes.
#pragma once

#include "frame/Vivev.h"

#include "host/agent.h"
#include "support/libraryfixture.h"

#include <QDialog>

class AssemblyTest : public LibraryTest {
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        assembly = &scene().assembly("cabinet.qxa").document();
    }
    void TearDown() override
    {
        ReleaseLibrary();
        assembly.reset();
        LibraryTest::TearDown();
    }

    // A harness document opened beside the assembly, which stays active.
    qxhost::Ref<qxhost::Document> openHarness(const QString& file, const std::wstring& name)
    {
        const QString path = scene().file(file, L"Жгут " + name, [&name](qxhost::PartBuilder& top) { top.harness(name); });
        qxhost::Ref<qxhost::Document> doc = world().openDocument(path.toStdWString(), true);
        assembly->Activate();
        return doc;
    }
    // A library window as the modeless launchers open it.
    QDialog* openWindow(const QString& title)
    {
        auto* dialog = new QDialog;
        dialog->setWindowTitle(title);
        QObject::connect(dialog, &QDialog::finished, [title] { ModelessDialogClosed(title); });
        ShowModelessDialog(dialog);
        return dialog;
    }
    static qxapi::IQuorixDocumentPtr handle(const qxhost::Ref<qxhost::Document>& doc)
    {
        return qxapi::IQuorixDocumentPtr(static_cast<qxapi::IQuorixDocument3D*>(doc.get()));
    }
    bool play(qxhost::Step step) { return world().agent().play(std::move(step)); }

    qxhost::Ref<qxhost::Document> assembly;
};

// The generated project of a size, written once, with the module loaded into a world of its own; each
// call of fresh() opens a new copy of it, so every repetition starts from the same files.
#pragma once

#include "host/agent.h"
#include "host/application.h"
#include "host/document.h"
#include "host/runner/generate.h"
#include "host/runner/module.h"
#include "host/runner/project.h"
#include "host/world.h"

#include <QDir>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>

struct GeneratedProject {
    qxhost::World world;
    qxhost::Module module;
    QTemporaryDir folder;
    QString generated;
    qxhost::Ref<qxhost::Document> cabinet;
    int connections = 0;
    int copies = 0;
    bool ready = false;

    explicit GeneratedProject(int size) : connections(size)
    {
        QString error;
        generated = folder.filePath("generated");
        QStringList written;
        if (!qxhost::exportScene(qxhost::generatedHarnessScene(connections), generated, &written, &error) ||
            !module.open(QStringLiteral(VIVEV_LIB_DIR "/vivev.so"), &error) || !module.load(world, &error)) {
            std::fprintf(stderr, "fixture: %s\n", qPrintable(error));
            return;
        }
        world.agent().budget().maxTime = std::chrono::minutes(30);
        ready = true;
    }
    ~GeneratedProject()
    {
        close();
        module.unload();
    }
    GeneratedProject(const GeneratedProject&) = delete;
    GeneratedProject& operator=(const GeneratedProject&) = delete;
    void close()
    {
        if (cabinet) {
            qxapi::IQuorixDocumentPtr(cabinet.get())->Close(qxapi::qxCloseDiscard);
            cabinet.reset();
        }
    }
    // A fresh copy of the generated project, open and active.
    bool fresh()
    {
        close();
        const QString copy = folder.filePath(QStringLiteral("copy%1").arg(++copies));
        QStringList copied;
        QString error;
        if (!qxhost::copyProject(generated, copy, &copied, &error)) {
            std::fprintf(stderr, "copy: %s\n", qPrintable(error));
            return false;
        }
        world.clearCalls();
        cabinet = world.app().open(QDir(copy).filePath("cabinet.qxa").toStdWString(), true);
        if (!cabinet)
            return false;
        qxapi::IQuorixDocumentPtr(cabinet.get())->Activate();
        return true;
    }
    qxapi::IPartPtr harness() const
    {
        const qxapi::IPartsPtr parts = qxapi::IQuorixDocument3DPtr(cabinet.get())->GetTopPart()->GetParts();
        return parts->FindByName(L"Жгут W1");
    }
};

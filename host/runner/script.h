// Scripts of the stand-in host program: library commands and the user's actions, in JSON, with the
// steps of the scripted user (host/agent.h).
//
// {"qxscript": 1, "settings": "folder", "dictionary": "identity" | "mark", "steps": [step, ...]}
//
// "settings" names a folder (relative to the script) whose files are put into the user's settings
// folder before the first command.
// "files" names a folder (relative to the script) whose files are put beside the copied documents
// before the first step, as files the user brought into the project (exchange files of the
// electrical design, say).
// "catalogue": {"folder": "catalogue", "picks": ["id", null, ...]} switches the stand-in reference
// catalogue on with the object descriptions (and models) of that folder, relative to the script;
// "picks" are the answers of its pick dialog in order, an id or null for the user's cancel.
// "models": {"id": "file", ...} gives catalogue objects their models: files of the copied project,
// so that what an insertion changes in them lands in the output, never in the samples.
// "exchangeLibrary": {"file": "exchange.xml", "when": "now" | "later" | "never", "delay": ms} loads
// the other library "САПР «Макс»", whose command 1 writes that file of the copied project into the
// user's documents folder at once, "delay" milliseconds later (1000 by default) or never.
// "stepBudget": seconds gives each top-level step that long before the run is taken for a hanging
// one (30 by default), for sessions on projects large enough to need more.
// A top-level step is a library command, whose "user" steps are
// queued for the dialogs and processes it opens, or one user action played at once, which may
// carry "user" steps too, queued for the modal windows it opens:
//   {"command": 940, "user": [action, ...]}
//   {"fileSizeLimit": bytes | null}: from here on no file the process writes grows beyond bytes,
//   as on a disk filled to the brim (writes past it fail); null lifts the limit.
//   {"hostRefuses": "AddComponent", "nth": n}: the host refuses the n-th write of that kind (1 by
//   default) counted from here on, once, as a host refuses a write it cannot make; with "lasting":
//   "kind" that write and every later one of its kind, with "lasting": "everything" that write and
//   every later write of any kind, until {"hostRefuses": null} has the host take every write again.
//   {"storedText": {"document": "file.qxa", "storage": "name", "index": k}, "from": "...", "to": "..."}:
//   another program changes value k of a storage of an open document, its first "from" into "to",
//   as a document stored by another tool holds it.
//   action (each may name its target with "on": "caption"):
//   {"pick": ref | null}             {"select": [ref, ...]}          {"editObject": ref}
//   {"pressButton": "enter" | "esc"} {"pressControl": id, "code": n} {"processCommand": n}
//   {"chooseItem": id, "text": "..." | "index": n}                   {"setCheck": id, "checked": b}
//   {"typeText": id, "text": "..."}  {"checkItem": id, "index": k, "checked": b}
//   {"selectCell": id, "row": r, "column": c}  {"typeCell": id, "row": r, "column": c, "text": "..."}
//   {"notify": true}  {"mouse": [x, y], "action": "move" | "down"}  {"repaint": true}
//   {"deactivateFrame": true}  {"hostEnd": true}  {"hostStop": true}
//   {"open": "file.qxa", "visible": b}  {"activate": "file.qxa"}  {"close": "file.qxa", "options": 0 | 1}
//   {"answer": "ok" | "yes" | "no" | "cancel"}  {"openFile": "path" | null}
//   {"moveVertex": ref with "vertex": k, "to": [x, y, z]} (the point in the coordinates of the
//   curve's part)
//   {"qt": "click" | "setText" | "accept" | "reject" | "esc" | "close", "name": "objectName", "text": "..."}
//   {"qt": "selectRows", "name": "view", "column": c, "texts": ["...", ...]}
//   {"qt": "selectRows", "name": "view", "rows": [[i, j, ...], ...]} (by position: each row's index
//   among the top-level rows, then among the rows under it, from 0; a bare number is a top-level row)
//   {"qt": "editCell", "name": "view", "row": "text shown in column", "column": c, "text": "..."}
//   {"qt": "trigger", "name": "actionObjectName"}
//   {"qt": "clickRow", "name": "view", "column": c, "text": "text shown in column"}
//   (with "on": "window title", a Qt action acts on that open library window when no modal one is up)
// ref: {"document": "file.qxa" (default: the active one), "part": [i, j, ...] (default: the top
// part), "object": "name" (a model object of that part; without it the part itself)}.
#pragma once

#include "host/agent.h"
#include "host/application.h"
#include "host/world.h"

#include <QJsonObject>
#include <QString>

#include <chrono>
#include <optional>
#include <utility>
#include <vector>

namespace qxhost {

struct ScriptAction {
    QString name;
    QJsonObject json;
};

struct ScriptStep {
    ScriptAction action;                // "command" or a user action
    std::vector<ScriptAction> user;     // for a command: the user's actions inside it
};

struct Script {
    QString settingsDir;
    QString filesDir;
    QString dictionary = QStringLiteral("identity");
    std::vector<ScriptStep> steps;
    // The stand-in catalogue: its folder (empty: no catalogue) and the pick answers (null: cancel).
    QString catalogueDir;
    std::vector<std::optional<QString>> cataloguePicks;
    // Catalogue object id -> model file name in the output folder.
    std::vector<std::pair<QString, QString>> catalogueModels;
    // The other library of the import: the project file its command writes, and when.
    QString exchangeFile;
    ExchangeExport::When exchangeWhen = ExchangeExport::When::Now;
    int exchangeDelayMs = 1000;
    // The scripted user's time budget for each top-level step; unset keeps the agent's default.
    std::optional<std::chrono::milliseconds> stepBudget;
};

// Checks the whole script before anything runs; false with a reason.
bool parseScript(const QJsonObject& json, const QString& baseDir, Script* script, QString* error);
// One top-level step with its "user" actions, as the script's list holds it; false with a reason.
bool parseStep(const QJsonValue& value, ScriptStep* step, QString* error);

// The scripted user's step for an action; documents are files of folder. False with a reason when
// a document or object it names is not there.
bool makeStep(World& world, const QString& folder, const ScriptAction& action, Step* step, QString* error);

// Plays a top-level step the host makes itself: "hostRefuses" arms the world's write gate,
// "storedText" changes a stored value. False with a reason when the value named is not there.
bool playHostStep(World& world, const ScriptAction& action, QString* error);

// A short text of an action for the report.
QString describeAction(const ScriptAction& action);

} // namespace qxhost

// The documents a session works on: a project folder copied into the output folder, or a scene
// built from a small JSON description.
#pragma once

#include "host/world.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace qxhost {

// Copies the document files (.qxa, .qxp, .qxs) of sourceDir into outDir and points the copies'
// component links at the copies, so that the session never writes into sourceDir. Returns the
// copied file names; false with a reason on a file that cannot be read or written.
bool copyProject(const QString& sourceDir, const QString& outDir, QStringList* copied, QString* error);

// A digest of a regular file's content, read up to a bound, with its size. A link or anything else
// (a FIFO, a device) has none: reading it could stall the run or never end.
QByteArray fileDigest(const QString& path);

// Builds the documents of a scene description into outDir, saves them and leaves open those the
// scene marks as open (the first of them active). Scene format:
//   {"qxscene": 1,
//    "files": [document, ...],      component files, built and closed in order
//    "documents": [document, ...]}  documents built and kept open ("open": false closes one)
//   document: {"file": "cabinet.qxa", "name": "...", "detail": false, part fields...,
//              "storages": {"name": ["value", ...]},
//              "occurrences": [{"path": [i, j], rows, "designate", "harness"}]}
//              (rows of parts inside linked components, kept in this document)
//   part fields: "marking", "rows": [[key, value(, description)], ...] (table 0),
//              "tables": [[rows...], ...], "designate": [refdes_1(, refdes_2)], "harness": name,
//              "objects": [{"kind": "spline" | number, "name", "color", "rows", "data": {...}}],
//              (a "controlPoint" or "conjunctivePoint" with "at": [x, y, z] is a point pin: the point
//              on the first vertex of a short spline from there)
//              "children": [{"insert": "file.qxp" | "name": "...", "detail": bool,
//                            "origin": [x, y, z], "excluded": bool, part fields...}]
// False with a reason when the description is malformed.
bool buildScene(World& world, const QJsonObject& scene, const QString& outDir, QString* error);

// Builds a scene's documents into outDir as a project of its own: component links name files of
// that folder by name only, so the folder can move.
bool exportScene(const QJsonObject& scene, const QString& outDir, QStringList* written, QString* error);

// Reads a JSON object from a file; false with a reason.
bool readJsonFile(const QString& path, QJsonObject* json, QString* error);

// Writes a JSON object to a file in one step; false with a reason.
bool writeJsonFile(const QString& path, const QJsonObject& json, QString* error,
                   QJsonDocument::JsonFormat format = QJsonDocument::Indented);

} // namespace qxhost

// Following a publication at an http:// or https:// address is a module of the program
// of its own, loaded at the first check of such a subscription: Qt Network, which it
// needs, is not loaded at the start of a program that follows none.
#pragma once

#include "texts.hpp"

#include <QByteArray>
#include <QString>
#include <functional>
#include <map>
#include <string>
#include <vector>

struct TFetchRequest {
    QString Address; // the published folder, or its manifest
    // The validators of the manifest last taken: the server answers 304 while it is the same.
    QByteArray ETag, LastModified;
    int StallMs = 10000;    // no byte for this long ends the check
    int DeadlineMs = 60000; // the whole check ends by then, however the bytes come
    qint64 MaxBytes = 0;    // a larger file ends the check, counted as it arrives
};

struct TFetchResult {
    bool NotModified = false;
    // Empty (TText{}) when the files came; otherwise why not, its Args filling the text.
    TText Error{};
    std::vector<std::string> ErrorArgs;
    QByteArray Manifest, ETag, LastModified;
    std::map<std::string, std::string> Files; // by the path the plan gave
};

// Given the manifest, the paths of the files to fetch (those changed), relative to the
// manifest ("v123/orarend.dat"); none when the manifest itself is refused. The result's
// Files are keyed by these paths.
using TFetchPlan = std::function<std::vector<std::string>(const QByteArray& manifest)>;
using TFetchDone = std::function<void(const TFetchResult&)>;

struct TFetchModule {
    // Starts a check; done is called once, from the event loop.
    void (*Fetch)(const TFetchRequest& request, const TFetchPlan& plan, const TFetchDone& done);
};
// The module's one exported function, extern "C" const TFetchModule* (). Its number
// changes whenever the structures above change shape.
inline constexpr char FetchModuleEntry[] = "PelvantoFetchModule2";
inline constexpr char FetchModuleFile[] = "pelvanto-fetch.so";

// Loads the module from the program's folder (programDir, an absolute path), as the print
// module is found. Throws an error worded as FetchUnavailable when it cannot be loaded.
const TFetchModule& LoadFetchModule(const QString& programDir);
// The module of the running program, loaded on the first call.
const TFetchModule& FetchModule();

// Everything a load can change, held apart from the program's own fields, and the
// target that points the reader at it.
#pragma once

#include <cstdio>

#include "geometry/Model.h"
#include "geometry/Reader.h"

struct LoadedFields {
    Model model;
    ReaderValues reader;
    MenuItemFlags save;
    MenuItemFlags wireframe;
    LoadCounts declared;

    LoadTarget Target(FILE* log, ReaderOptions options = {}) {
        return {.state = reader.State(),
                .model = model.Fields(),
                .saveItem = &save,
                .wireframeItem = &wireframe,
                .log = log,
                .declared = &declared,
                .options = options};
    }
};

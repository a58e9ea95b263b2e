// Everything a load can change, held apart from the program's own fields, and the window's
// steps after a reading: Save off, the counts and the cursor kept, and with a model its
// hand-over and the Save and Wireframe items set.
#pragma once

#include <cstdio>

#include "geometry/Model.h"
#include "geometry/Reader.h"

struct LoadedFields {
    struct Item {
        bool enabled = false;
        bool marked = false;
    };
    struct Cursor {
        int32 pos = 0;
        int32 endPos = 0;
        off_t fileSize = 0;
        float maxCoord = 0.0f;
        int32 vertexCount = 0;
    };

    Model model;
    Cursor reader;
    Item save;
    Item wireframe;
    LoadCounts declared;

    status_t Take(const LoadResult& result) {
        save.enabled = false;
        declared = result.counts;
        reader.pos = result.cursor.pos.value_or(reader.pos);
        reader.endPos = result.cursor.endPos.value_or(reader.endPos);
        reader.fileSize = result.cursor.fileSize.value_or(reader.fileSize);
        reader.maxCoord = result.cursor.maxCoord;
        reader.vertexCount = result.cursor.vertexCount.value_or(reader.vertexCount);
        if (result.HasModel()) {
            HandOver(result.model, model.Fields());
            wireframe.enabled = wireframe.marked = result.model.hasFaces;
            save.enabled = true;
        }
        return result.status;
    }
};

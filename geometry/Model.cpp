/*
 * Gives the model's two fixed-size tables their storage and single definition.
 */
#include "geometry/Model.h"

Vertex vertices[MAX_VERTICES];
FaceDef facedefs[MAX_FACES];

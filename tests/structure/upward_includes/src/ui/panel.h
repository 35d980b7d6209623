// ui reaching up into frame, once in each include form; the check must name both.
#pragma once

#include <SDL2/SDL.h>
#include <frame/app.h>
#include "frame/app.h"
#include "geometry/mesh.h"

// The engine the game runs on: scene objects, components, frame loop, routines, time, random,
// logs. One header per concept lies in platform/engine/; this one brings them all.
#pragma once

#include "platform/engine/component.h"
#include "platform/engine/engine_loop.h"
#include "platform/engine/frame_time.h"
#include "platform/engine/game_object.h"
#include "platform/engine/geometry.h"
#include "platform/engine/log.h"
#include "platform/engine/routine.h"
#include "platform/engine/scene.h"
#include "platform/engine/services.h"
#include "platform/engine/state_writer.h"
#include "platform/engine/widgets.h"

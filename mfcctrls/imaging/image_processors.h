// Every image processor, for callers that run any of them.
#pragma once

#include "mfcctrls/imaging/color_replacers.h"
#include "mfcctrls/imaging/image_filters.h"
#include "mfcctrls/imaging/image_flipper.h"
#include "mfcctrls/imaging/image_processor.h"
#include "mfcctrls/imaging/image_resizer.h"
#include "mfcctrls/imaging/image_rotator.h"
#include "mfcctrls/imaging/image_shearer.h"

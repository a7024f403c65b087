#pragma once

// For the tests of app/, which include it by this name.
#include "testkit/EditedResources.h"

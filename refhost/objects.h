#pragma once

// Every reference-host object class, with its host-side accessors.

#include "refhost/command_objects.h"
#include "refhost/host_objects.h"
#include "refhost/item_objects.h"
#include "refhost/menu_objects.h"
#include "refhost/method_objects.h"
#include "refhost/registry.h"
#include "refhost/relation_objects.h"
#include "refhost/variable_objects.h"

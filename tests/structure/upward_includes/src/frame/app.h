#pragma once

#include <ui/panel.h>

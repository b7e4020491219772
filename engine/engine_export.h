#pragma once

#define ZORBEL_ENGINE_EXPORT __attribute__((visibility("default")))

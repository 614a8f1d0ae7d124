// Precompiled header of every test program: the libraries' own (src/pch.h) and GoogleTest.
#pragma once
#ifdef __cplusplus
#include "../../src/pch.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#endif

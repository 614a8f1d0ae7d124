// The icons of the schema browser: one per object kind, 0 to 19, and the three roots (20
// "Schema", 21 "Security", 22 "Storage"), the same numbers the tree's nodes carry.
#pragma once

#include <QIcon>

QIcon KindIcon(int imageIndex);

// The detail panes of the kinds other than tables: which pane class shows one object of a kind.
// The schema browser asks here when it first fills a kind; nullptr leaves the kind its list pane.
#pragma once

class TBaseform;
class TDBObjects;

// A new pane for the kind in the pane list, its object popup made; nullptr for a kind without one.
TBaseform *AddObjectPane(TDBObjects &panes, int kind);

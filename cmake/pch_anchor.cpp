// The one source of the targets that only build a precompiled header for the others to reuse.

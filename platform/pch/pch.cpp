// Only here to carry the precompiled headers.

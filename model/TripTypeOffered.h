// Which trip purposes 0..7 the purpose lists offer (1 offered); the owner of
// a list sets it before the list is filled. Defined with the purpose texts.
#pragma once

extern unsigned char g_TripTypeOffered[8];

// The drawing layer's questions about tab windows and page containers,
// answered from this folder. The windows install the answers when the first
// of them is constructed; nothing else needs to.
#pragma once

void ExtInstallTabPaintAnswers();

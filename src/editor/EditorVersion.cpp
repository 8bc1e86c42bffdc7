#include "editor/EditorVersion.h"

/*
 * Generates the program's entry point, which creates and runs a CEditorApp.
 */
#include "editor/CEditorApp.h"

START_JUCE_APPLICATION(CEditorApp)

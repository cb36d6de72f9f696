/*
 * Starts the editor and returns its exit code to the system.
 */
#include "Panel/Main/EditorEntry.h"

int main(int argc, char** argv) {
    return TQ::RunEditor(argc, argv);
}

/* A C99 program that uses the installed library the way an application does. */
#include <ozmbq.h>
#include <stdio.h>
#include <string.h>

int main(void) {
    const ozmLibraryVersion* v = ozmbqGetLibVersion();
    const char* text = "find the needle in the haystack";
    int32_t index = -2;
    if (ozmsFindC_8u((const uint8_t*)text, (int32_t)strlen(text), 't', &index) != ozmOk) return 1;
    printf("%s %s: first 't' at %d\n", v->libraryName, v->versionText, (int)index);
    return index == 5 ? 0 : 1;
}

#include "console.h"
#include "driver.h"

int main()
{
    openConsole();
    startAllRingDown(7);
    waitForKey();
    return 0;
}

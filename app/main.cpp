// kvindo-demo: the desktop program. Everything is in kvindo_app.
#include "app/KvindoDemo.h"

int main(int argc, char** argv)
{
    return kvindo::app::runKvindoDemo(argc, argv);
}

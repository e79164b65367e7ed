#include "ui/deploy.h"

// Neither does anything: no fleet is sent and no travel dialog opens.
void executedeploy() {}
void confirmdeploy(int) {}

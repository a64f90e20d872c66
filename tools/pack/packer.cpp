// Interim: the packer's logic lands here.
#include "tools/pack/packer.h"

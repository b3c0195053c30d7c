// The signal half of the value notifiers lives here (one place for its meta-object code).
#include "src/estado/notificador.hpp"

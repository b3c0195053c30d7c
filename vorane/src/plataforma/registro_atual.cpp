// The platform registry the host handed to the app module's entry, kept for the whole run.
namespace plataforma {

class Registro;

namespace {
Registro* atual = nullptr;
}  // namespace

void instalar(Registro* registro) { atual = registro; }

Registro* registroAtual() { return atual; }

}  // namespace plataforma

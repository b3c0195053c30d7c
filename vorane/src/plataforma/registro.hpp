// The registry of platform services. The host program creates one, registers an
// implementation of each platform interface in it and hands it to the app module, which
// installs it (`plataforma::instalar`) and reaches the platform only through it. Tests register
// fakes the same way.
//
//   plataforma::Registro r;
//   r.registrar<plataforma::Audio>(std::make_shared<AudioSdl>());
//   plataforma::instalar(&r);
//   if (auto* audio = plataforma::obter<plataforma::Audio>()) ...
//
// Each interface names its entry with `static constexpr const char* nomePlugin`. The registry
// is header-only so that the host, the app module and the test programs share one definition.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace plataforma {

class Registro {
public:
  // Registers (or replaces) the implementation of interface `I`. The registry shares its
  // ownership; an empty pointer removes the entry.
  template <class I>
  void registrar(std::shared_ptr<I> plugin) {
    const std::string_view nome = I::nomePlugin;
    for (auto it = _entradas.begin(); it != _entradas.end(); ++it) {
      if (it->nome != nome) continue;
      if (plugin) {
        it->plugin = std::move(plugin);
      } else {
        _entradas.erase(it);
      }
      return;
    }
    if (plugin) _entradas.push_back({std::string(nome), std::move(plugin)});
  }

  // The implementation of `I`, or null when none is registered.
  template <class I>
  I* obter() const {
    return compartilhado<I>().get();
  }

  // The same, sharing ownership (for services that keep the plugin).
  template <class I>
  std::shared_ptr<I> compartilhado() const {
    for (const auto& e : _entradas) {
      if (e.nome == I::nomePlugin) return std::static_pointer_cast<I>(e.plugin);
    }
    return nullptr;
  }

  bool contem(std::string_view nome) const {
    for (const auto& e : _entradas) {
      if (e.nome == nome) return true;
    }
    return false;
  }

  // The names of the registered plugins, in the order they were first registered.
  std::vector<std::string> nomes() const {
    std::vector<std::string> r;
    r.reserve(_entradas.size());
    for (const auto& e : _entradas) r.push_back(e.nome);
    return r;
  }

private:
  struct Entrada {
    std::string nome;
    std::shared_ptr<void> plugin;  // points at the `I` the entry was registered as
  };
  std::vector<Entrada> _entradas;  // a handful of entries: a list keeps the order
};

// The registry the app uses, or null before the host's (or a test's) is installed.
Registro* registro();
// Installs `r` as the app's registry (null uninstalls it). The app's entry installs the
// registry of `ContextoHost::plugins`; it must outlive every use.
void instalar(Registro* r);

// The installed registry's implementation of `I`, or null.
template <class I>
I* obter() {
  Registro* r = registro();
  return r ? r->obter<I>() : nullptr;
}

}  // namespace plataforma

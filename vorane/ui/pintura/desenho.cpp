/*
 * Recording builds one open picture: executar either drops a command or appends it, updating the
 * running transform and clip and a stack of states to return to. Closing a layer writes the
 * position of its close back into its opening command, and replay uses that position to jump over
 * a hidden layer. terminar comes last for a picture: it unwinds the stack, hands the list over as
 * const and begins another.
 */
#include "ui/pintura/desenho.hpp"

namespace pintura {

void Desenho::reproduzir(Canvas& c, const std::optional<QRectF>& visivel) const {
  const int n = static_cast<int>(_comandos.size());
  for (int i = 0; i < n; ++i) {
    const Comando& k = _comandos[static_cast<size_t>(i)];
    if (visivel) {
      // The jump cannot unbalance the canvas: recording ends a layer's inner saves before its
      // close and refuses a restore that would cross its opening.
      if (k.tipo == TipoComando::abrirCamada && !k.limites.intersects(*visivel) && k.indice > i) {
        i = k.indice;  // the whole layer, its close included
        continue;
      }
      // Outside a skipped layer only draws are culled: saves, transforms and clips still run,
      // because later visible draws depend on the state they leave.
      if (desenha(k.tipo) && !k.limites.intersects(*visivel)) continue;
    }
    c.executar(k);
  }
}

std::vector<const Comando*> Desenho::porTipo(TipoComando t) const {
  std::vector<const Comando*> r;
  for (const Comando& k : _comandos)
    if (k.tipo == t) r.push_back(&k);
  return r;
}

int Desenho::desenhos() const {
  int n = 0;
  for (const Comando& k : _comandos) n += desenha(k.tipo) ? 1 : 0;
  return n;
}

CanvasGravador::CanvasGravador() : _d(std::make_shared<Desenho>()) {}

void CanvasGravador::executar(const Comando& c) {
  auto& lista = _d->_comandos;
  switch (c.tipo) {
    case TipoComando::salvar: {
      Estado e = _estado;
      e.camada = false;
      _pilha.push_back(e);
      lista.push_back(c);
      return;
    }
    case TipoComando::restaurar:
      if (_pilha.empty() || _pilha.back().camada) return;
      _estado = _pilha.back();
      _pilha.pop_back();
      lista.push_back(c);
      return;
    case TipoComando::transformar:
      if (!c.matriz) return;
      // The new matrix goes on the left, so it acts on local coordinates first: a scale of 2
      // recorded after a move by 10 takes x = 3 to 16.
      _estado.matriz = *c.matriz * _estado.matriz;
      lista.push_back(c);
      return;
    case TipoComando::recortar: {
      const QRectF r = _estado.matriz.mapRect(c.temCaminho ? c.caminho.boundingRect() : c.retangulo.normalized());
      _estado.recorte = _estado.recorte ? (*_estado.recorte & r) : r;
      lista.push_back(c);
      return;
    }
    case TipoComando::abrirCamada: {
      Comando k = c;
      k.limites = _estado.matriz.mapRect(c.retangulo.normalized());
      if (_estado.recorte) k.limites &= *_estado.recorte;
      Estado e = _estado;
      e.camada = true;
      e.indiceCamada = static_cast<int>(lista.size());
      _pilha.push_back(e);
      // Draws inside are bounded by the layer, so one that misses it is dropped at recording; the
      // wider clip returns at the close from the state just pushed.
      _estado.recorte = k.limites;
      lista.push_back(std::move(k));
      return;
    }
    case TipoComando::fecharCamada: {
      int camada = -1;
      for (int i = static_cast<int>(_pilha.size()) - 1; i >= 0; --i)
        if (_pilha[static_cast<size_t>(i)].camada) {
          camada = i;
          break;
        }
      if (camada < 0) return;
      // Saves left open inside the layer end with it.
      while (static_cast<int>(_pilha.size()) - 1 > camada) {
        _pilha.pop_back();
        lista.push_back({.tipo = TipoComando::restaurar});
      }
      const int abertura = _pilha.back().indiceCamada;
      _estado = _pilha.back();
      _estado.camada = false;
      _pilha.pop_back();
      // With the opening at 0, an unclosed save at 1 and a draw at 2, the added restore lands at 3
      // and indice becomes 4, where the close goes next.
      lista[static_cast<size_t>(abertura)].indice = static_cast<int>(lista.size());
      lista.push_back(c);
      return;
    }
    default: {
      Comando k = c;
      k.limites = _estado.matriz.mapRect(limitesLocais(c));
      if (_estado.recorte) {
        k.limites &= *_estado.recorte;
        if (k.limites.isEmpty()) return;  // wholly clipped away: it can never show
      }
      _d->_limites = _d->_limites.isNull() ? k.limites : (_d->_limites | k.limites);
      lista.push_back(std::move(k));
      return;
    }
  }
}

std::shared_ptr<const Desenho> CanvasGravador::terminar() {
  while (!_pilha.empty()) {
    if (_pilha.back().camada) executar({.tipo = TipoComando::fecharCamada});
    else executar({.tipo = TipoComando::restaurar});
  }
  // A finished picture never grows again: the list gives back its spare capacity (the ground of
  // an arena holds some hundred thousand commands).
  _d->_comandos.shrink_to_fit();
  std::shared_ptr<const Desenho> r = std::move(_d);
  _d = std::make_shared<Desenho>();
  _estado = {};
  return r;
}

}  // namespace pintura

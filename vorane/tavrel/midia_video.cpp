/*
 * Reads a stream up to the attachment limit and checks the box structure of an MP4 or QuickTime
 * file without decoding pictures or sound. The walk goes from the top-level boxes to the movie
 * header and then through each track, comparing track, media, sample and edit durations with one
 * another. A failed check inside the walk throws `Invalido`, which the public `validar` turns into
 * "video_invalido". Times are compared by cross-multiplying in 128 bits, so nothing is lost to
 * rounding.
 */
#include "tavrel/midia_video.hpp"

#include "tavrel/modelos.hpp"

#include <QIODevice>

#include <cstdint>
#include <optional>
#include <vector>

namespace {

using u128 = unsigned __int128;
using i128 = __int128;

// Carries no detail and does not leave this file: `TavrelVideo::validar` catches it.
struct Invalido {};

[[noreturn]] void falhar() { throw Invalido{}; }

// A box: its type, where its payload starts and where it ends.
struct Caixa {
  // Both offsets count from the start of the file, and `fim` is one past the last byte.
  QByteArray tipo;
  qint64 inicio = 0;
  qint64 fim = 0;
  qint64 tamanho() const { return fim - inicio; }
};

// A time header.
struct Tempo {
  // Units per second; the duration is in these units, so 90000 and 900000 mean 10 seconds.
  quint64 escala = 0;
  quint64 duracao = 0;
};

// Keeps a pointer into the caller's bytes, which must outlive it. The box counter is not reset, so
// an object serves for one walk.
class Video {
public:
  explicit Video(const QByteArray& bytes) : _d(reinterpret_cast<const uint8_t*>(bytes.constData())), _n(bytes.size()) {}

  // Big-endian, as the format stores its numbers. The bound is the whole file; staying inside a
  // box depends on the size checks made before the read.
  quint32 u32(qint64 p) const {
    if (p < 0 || p + 4 > _n) falhar();
    return (quint32(_d[p]) << 24) | (quint32(_d[p + 1]) << 16) | (quint32(_d[p + 2]) << 8) | quint32(_d[p + 3]);
  }
  quint32 u16(qint64 p) const {
    if (p < 0 || p + 2 > _n) falhar();
    return (quint32(_d[p]) << 8) | quint32(_d[p + 1]);
  }
  // A 64-bit value whose high 32 bits are at most 60.
  quint64 u64(qint64 p) const {
    const quint32 alto = u32(p);
    // Keeps the value below 2^38, so it fits a signed offset and its later products fit in 128
    // bits.
    if (alto > 60) falhar();
    return (quint64(alto) << 32) | u32(p + 4);
  }
  QByteArray tipo(qint64 p) const {
    if (p < 0 || p + 4 > _n) falhar();
    return QByteArray(reinterpret_cast<const char*>(_d + p), 4);
  }

  // Splits a range into the boxes that fill it exactly, without descending into them. The size
  // counts the header: a box of size 20 at offset 100 has its payload from 108 to 120.
  std::vector<Caixa> caixas(qint64 de, qint64 ate) {
    std::vector<Caixa> r;
    while (de < ate) {
      // Counted across all calls, so the limit holds for the whole file and not per level.
      if (++_lidas > TavrelVideo::maxCaixas) falhar();
      const qint64 resta = ate - de;
      if (resta < 8) falhar();
      quint64 tamanho = u32(de);
      const QByteArray t = tipo(de + 4);
      qint64 cabecalho = 8;
      // Size 1 means that the real size follows the type as 64 bits, which makes the header 16
      // bytes long.
      if (tamanho == 1) {
        if (resta < 16) falhar();
        tamanho = u64(de + 8);
        cabecalho = 16;
      } else if (tamanho == 0) {
        // Size 0 means that the box runs to the end of the range.
        tamanho = quint64(resta);
      }
      // The lower bound also makes the loop advance by at least 8 bytes each time, so it ends.
      if (tamanho < quint64(cabecalho) || tamanho > quint64(resta)) falhar();
      r.push_back({t, de + cabecalho, de + qint64(tamanho)});
      de += qint64(tamanho);
    }
    return r;
  }

  static std::vector<Caixa> todas(const std::vector<Caixa>& cs, const char* t) {
    std::vector<Caixa> r;
    for (const Caixa& c : cs)
      if (c.tipo == t) r.push_back(c);
    return r;
  }
  // None and several are both refused, so no choice between duplicates has to be made.
  static Caixa unica(const std::vector<Caixa>& cs, const char* t) {
    const std::vector<Caixa> r = todas(cs, t);
    if (r.size() != 1) falhar();
    return r[0];
  }
  // The box may be absent, but a duplicate is still an error.
  static std::optional<Caixa> talvez(const std::vector<Caixa>& cs, const char* t) {
    const std::vector<Caixa> r = todas(cs, t);
    if (r.size() > 1) falhar();
    if (r.empty()) return std::nullopt;
    return r[0];
  }

  // The minimums are payload sizes for versions 0 and 1, including the 4 bytes of version and
  // flags. Once they hold, the fixed fields can be read without leaving the box.
  int versao(const Caixa& c, qint64 min0, qint64 min1) const {
    if (c.tamanho() < 4) falhar();
    const int v = _d[c.inicio];
    if (v != 0 && v != 1) falhar();
    if (c.tamanho() < (v == 0 ? min0 : min1)) falhar();
    return v;
  }
  void semFlags(const Caixa& c) const {
    if ((u32(c.inicio) & 0x00FFFFFFu) != 0) falhar();
  }

  static void conferir(const Tempo& t) {
    if (t.escala == 0 || t.duracao == 0) falhar();
    if (u128(t.duracao) > u128(TavrelVideo::maxSegundos) * t.escala) falhar();
  }

  Tempo tempo(const Caixa& c, bool filme) const {
    // Version 1 widens two dates and the duration from 4 to 8 bytes, hence the 12 extra bytes and
    // the shifted offsets below.
    const int v = filme ? versao(c, 100, 112) : versao(c, 24, 36);
    semFlags(c);
    Tempo t;
    if (v == 0) {
      t.escala = u32(c.inicio + 12);
      const quint32 d = u32(c.inicio + 16);
      // All ones marks an unknown duration in version 0.
      if (d == 0xFFFFFFFFu) falhar();
      t.duracao = d;
    } else {
      t.escala = u32(c.inicio + 20);
      t.duracao = u64(c.inicio + 24);
    }
    conferir(t);
    return t;
  }

  // The largest composition offset; every sample of the track accounted for.
  i128 validarComposicao(const Caixa& c, quint64 amostras, quint64 t) const {
    const int v = versao(c, 8, 8);
    semFlags(c);
    const quint32 e = u32(c.inicio + 4);
    if (e < 1 || e > TavrelVideo::maxEntradasTempo || c.tamanho() != 8 + 8 * qint64(e)) falhar();
    // Starts at 0, so a track with negative offsets alone yields 0.
    i128 maior = 0;
    quint64 restam = amostras;
    for (quint32 i = 0; i < e; ++i) {
      const qint64 p = c.inicio + 8 + 8 * qint64(i);
      const quint32 g = u32(p);
      // Refusing a group larger than what is left also keeps the unsigned subtraction from
      // wrapping.
      if (g == 0 || g > restam) falhar();
      restam -= g;
      const quint32 bruto = u32(p + 4);
      // Version 1 offsets are signed: 0xFFFFFFFF is -1 there and 4294967295 in version 0.
      const i128 f = v == 0 ? i128(bruto) : i128(qint32(bruto));
      if (f > maior) maior = f;
      const i128 absf = f < 0 ? -f : f;
      if (absf > i128(TavrelVideo::maxSegundos) * i128(t)) falhar();
    }
    if (restam != 0) falhar();
    return maior;
  }

  // The edit lengths and `d` are in movie units (T per second), the start points and `O` in media
  // units. The lengths must add up to exactly `d`, and no edit may run past the end of its media
  // by more than one movie unit.
  void validarEdicoes(const Caixa& edts, quint64 d, quint64 T, const Tempo& midia, i128 O) {
    const Caixa elst = unica(caixas(edts.inicio, edts.fim), "elst");
    const int v = versao(elst, 8, 8);
    semFlags(elst);
    const quint32 k = u32(elst.inicio + 4);
    const qint64 largura = v == 0 ? 12 : 20;
    if (k < 1 || k > TavrelVideo::maxEdicoes || elst.tamanho() != 8 + qint64(k) * largura) falhar();
    const quint64 t = midia.escala, m = midia.duracao;
    u128 somados = 0;
    for (quint32 i = 0; i < k; ++i) {
      const qint64 p = elst.inicio + 8 + qint64(i) * largura;
      quint64 s;
      i128 r;
      qint64 q;
      if (v == 0) {
        s = u32(p);
        r = qint32(u32(p + 4));
        q = p + 8;
      } else {
        s = u64(p);
        // Read as two halves because `u64` would refuse a negative start: the high half of -1 is
        // 0xFFFFFFFF.
        const quint64 bruto = (quint64(u32(p + 8)) << 32) | u32(p + 12);
        r = qint64(bruto);
        q = p + 16;
      }
      const quint32 inteiro = u16(q), fracao = u16(q + 2);
      // A start of -1 marks an empty edit, a gap without media. The rate is 16.16 fixed point and
      // must be exactly 1.0.
      if (s == 0 || r < -1 || inteiro != 1 || fracao != 0) falhar();
      // The sum has not passed `d` so far, so the subtraction cannot wrap.
      if (u128(s) > u128(d) - somados) falhar();
      if (r >= 0) {
        if (r > i128(m)) falhar();
        // s × t against (O + m − r) × T + t, all in 128 bits (each factor is below 2^61).
        const i128 direita = (O + i128(m) - r) * i128(T) + i128(t);
        // With T = 1000, t = 90000, m = 900000, r = 0 and O = 0 the right side is 900090000: s =
        // 10001 just passes and 10002 does not.
        if (i128(u128(s) * t) > direita) falhar();
      }
      somados += s;
    }
    if (somados != d) falhar();
  }

  void validar() {
    const std::vector<Caixa> topo = caixas(0, _n);
    // Fragmented files are refused, here by their fragments and below by "mvex", since the checks
    // rely on complete sample tables in "moov".
    if (!todas(topo, "moof").empty()) falhar();
    const Caixa ftyp = unica(topo, "ftyp");
    if (ftyp.tamanho() < 8 || ftyp.tamanho() % 4 != 0) falhar();
    static const QByteArrayList marcas = {"isom", "iso2", "iso3", "iso4", "iso5", "iso6", "mp41", "mp42", "avc1", "M4V ", "qt  "};
    // Judges the main brand alone; the compatible brands after it are not consulted.
    if (!marcas.contains(tipo(ftyp.inicio))) falhar();
    bool dados = false;
    for (const Caixa& c : todas(topo, "mdat")) dados = dados || c.tamanho() > 0;
    if (!dados) falhar();
    const Caixa moov = unica(topo, "moov");
    const std::vector<Caixa> filme = caixas(moov.inicio, moov.fim);
    if (!todas(filme, "mvex").empty()) falhar();
    const Tempo mvhd = tempo(unica(filme, "mvhd"), true);
    const quint64 T = mvhd.escala, D = mvhd.duracao;
    const std::vector<Caixa> trilhas = todas(filme, "trak");
    if (trilhas.empty() || trilhas.size() > size_t(TavrelVideo::maxTrilhas)) falhar();
    bool video = false;
    for (const Caixa& trak : trilhas) {
      const std::vector<Caixa> partes = caixas(trak.inicio, trak.fim);
      const Caixa tkhd = unica(partes, "tkhd");
      const int vt = versao(tkhd, 84, 96);
      quint64 d;
      if (vt == 0) {
        const quint32 bruto = u32(tkhd.inicio + 20);
        if (bruto == 0xFFFFFFFFu) falhar();
        d = bruto;
      } else {
        d = u64(tkhd.inicio + 28);
      }
      // `d` is in movie units, so it is measured against T and D and not against the track's own
      // media scale.
      if (d == 0 || u128(d) > u128(TavrelVideo::maxSegundos) * T || d > D) falhar();

      const Caixa mdia = unica(partes, "mdia");
      const std::vector<Caixa> media = caixas(mdia.inicio, mdia.fim);
      const Tempo mdhd = tempo(unica(media, "mdhd"), false);
      const quint64 t = mdhd.escala, m = mdhd.duracao;
      const Caixa hdlr = unica(media, "hdlr");
      if (hdlr.tamanho() < 24 || u32(hdlr.inicio) != 0) falhar();
      const QByteArray manipulador = tipo(hdlr.inicio + 8);
      // One track of another kind, such as timecode or subtitles, refuses the whole file.
      if (manipulador != "vide" && manipulador != "soun") falhar();
      video = video || manipulador == "vide";

      const Caixa minf = unica(media, "minf");
      const Caixa stbl = unica(caixas(minf.inicio, minf.fim), "stbl");
      const std::vector<Caixa> tabela = caixas(stbl.inicio, stbl.fim);
      const Caixa stts = unica(tabela, "stts");
      if (stts.tamanho() < 8 || u32(stts.inicio) != 0) falhar();
      const quint32 n = u32(stts.inicio + 4);
      if (n < 1 || n > TavrelVideo::maxEntradasTempo || stts.tamanho() != 8 + 8 * qint64(n)) falhar();
      quint64 total = 0, amostras = 0;
      for (quint32 i = 0; i < n; ++i) {
        const qint64 p = stts.inicio + 8 + 8 * qint64(i);
        const quint32 c = u32(p), delta = u32(p + 4);
        // Divides instead of multiplying to stay clear of overflow; delta is tested for zero
        // first. With m = 3000, total = 2000 and delta = 100, at most 10 more samples fit.
        if (c == 0 || delta == 0 || c > (m - total) / delta) falhar();
        total += quint64(c) * delta;
        amostras += c;
      }
      if (total != m) falhar();

      i128 O = 0;
      if (const std::optional<Caixa> ctts = talvez(tabela, "ctts")) O = validarComposicao(*ctts, amostras, t);

      if (const std::optional<Caixa> edts = talvez(partes, "edts")) {
        validarEdicoes(*edts, d, T, mdhd, O);
      } else {
        // Without edits the track must last as long as its media, within one movie unit. With T =
        // 600, t = 48000 and m = 480000, d = 6001 differs by 48000 and passes, while 6002 differs
        // by 96000 and fails.
        const i128 diferenca = i128(u128(d) * t) - i128(u128(m) * T);
        if ((diferenca < 0 ? -diferenca : diferenca) > i128(t)) falhar();
      }
    }
    // A file with sound tracks alone is not a video.
    if (!video) falhar();
  }

private:
  const uint8_t* _d;
  qint64 _n;
  int _lidas = 0;
};

}  // namespace

QByteArray TavrelVideo::lerLimitado(QIODevice& fluxo) {
  QByteArray tudo;
  constexpr qint64 bloco = 64 * 1024;
  while (!fluxo.atEnd()) {
    // Ask only for what still fits, plus one byte to notice a stream that goes further.
    const qint64 cabe = TavrelAnexo::limite - tudo.size();
    // At the limit `cabe` is 0 and one byte is still requested: getting it proves the stream too
    // long, without reading the rest.
    const QByteArray parte = fluxo.read(std::min(bloco, cabe + 1));
    // Ends the loop for a stream that yields nothing yet does not report its end.
    if (parte.isEmpty()) break;
    if (parte.size() > cabe) {
      fluxo.close();
      throw ErroFormatoTavrel(QStringLiteral("anexo_invalido"));
    }
    tudo += parte;
  }
  fluxo.close();
  return tudo;
}

QString TavrelVideo::validar(const QByteArray& bytes, const QString& extensao) {
  if (bytes.isEmpty() || bytes.size() > TavrelAnexo::limite) throw ErroFormatoTavrel(QStringLiteral("anexo_invalido"));
  // Compared exactly: lower case and without the dot. The extension selects the media type
  // returned; the structural checks are the same for both.
  if (extensao != QLatin1String("mp4") && extensao != QLatin1String("mov")) throw ErroFormatoTavrel(QStringLiteral("video_invalido"));
  try {
    Video(bytes).validar();
  } catch (const Invalido&) {
    throw ErroFormatoTavrel(QStringLiteral("video_invalido"));
  }
  return extensao == QLatin1String("mov") ? QStringLiteral("video/quicktime") : QStringLiteral("video/mp4");
}

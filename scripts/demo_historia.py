#!/usr/bin/env python3
"""Writes the year of attendance history of the demo company into
scripts/demo_asistencia.txt, between the lines "# >>> historia" and
"# <<< historia" (the rest of the file is kept as it is).

The history runs from a year back to the day before the last two weeks
(hoy-365 .. hoy-15; the last two weeks are written by hand below the block).
Each employee punches his plan's four marks with times that drift a little
from month to month, and through the year: late entries, absent days (some
justified by an incident, sick leave with its IMSS certificate), overtime,
forgotten exit punches, Saturdays worked and a week of vacations through the
vacations window. Dates are relative to the day the file runs, so a weekday
range keeps its weekdays with `dias=12345` (and skips the holidays of the
database with `festivos=0`) and an event that falls on a weekend simply does
not happen. The choices come from a fixed seed: running
this script again writes the same block.

    python3 scripts/demo_historia.py
"""
import os
import random
import re

RAIZ = os.path.dirname(os.path.abspath(__file__))
ARCHIVO = os.path.join(RAIZ, "demo_asistencia.txt")
INICIO, FIN = 365, 15            # hoy-365 .. hoy-15

# Plan -> the four marks (entry, lunch start, lunch end, exit) as minutes of
# the day; the night plan's later marks fall on the next day.
MARCAS = {
    1: (8 * 60, 13 * 60, 14 * 60, 19 * 60),
    2: (6 * 60, 12 * 60, 13 * 60, 14 * 60),
    3: (14 * 60, 18 * 60, 19 * 60, 21 * 60 + 30),
    4: (21 * 60 + 30, 60, 120, 6 * 60 + 30),
}

# Habits that differ from the rest: (late days per 100, overtime days per 100).
TARDE = {3: 7, 15: 8, 24: 10, 30: 9}
EXTRA = {4: 35, 11: 12, 17: 10, 21: 15, 27: 8}
SIN_COMIDA = {10}                # never punches the lunch break
SABADOS = {11, 16, 17, 19, 25, 26}   # come in on some Saturdays


def hm(m):
    m %= 24 * 60
    return "%02d:%02d" % (m // 60, m % 60)


def empleados(texto):
    """(key, plan, hire offset) of every employee line of the file."""
    r = []
    for linea in texto.splitlines():
        m = re.match(r"empleado (\d+) plan=(\d+) .*FechaDeContratacion=hoy-(\d+)", linea)
        if m:
            r.append((int(m.group(1)), int(m.group(2)), int(m.group(3))))
    return r


def historia(emp, plan, contratado, rnd):
    """The lines of one employee, oldest first."""
    lineas = []
    desde = min(INICIO, contratado - 1)
    if desde < FIN:
        return lineas
    base = MARCAS[plan]
    # Offsets (days back from hoy) of each event; a day holds one at most.
    dias = list(range(desde, FIN - 1, -1))
    evento = {}

    def libre(d, n=1):
        return all(x in dias and x not in evento for x in range(d, d - n, -1))

    # A week of vacations after the first year of service, charged to the
    # year of service the employee had then.
    vacaciones = []
    candidatos = [d for d in dias if contratado - d >= 366 and d - 6 >= FIN]
    if candidatos:
        d = rnd.choice(candidatos)
        for x in range(d, d - 7, -1):
            evento[x] = "vacaciones"
        vacaciones.append((d, d - 6, (contratado - d) // 365))
    # Sick leave (three days, with the IMSS certificate) for some.
    if rnd.random() < 0.3:
        for _ in range(20):
            d = rnd.choice(dias)
            if libre(d, 3):
                for x in range(d, d - 3, -1):
                    evento[x] = "incapacidad"
                break
    tarde = TARDE.get(emp, 2)
    extra = EXTRA.get(emp, 4)
    for d in dias:
        if d in evento:
            continue
        p = rnd.random() * 100
        if p < 1.2:
            evento[d] = "falta"
        elif p < 1.2 + tarde:
            evento[d] = "tarde"
        elif p < 1.2 + tarde + extra:
            evento[d] = "extra"
        elif p < 1.2 + tarde + extra + 0.8:
            evento[d] = "sinsalida"

    def marcas(mes, d):
        """The employee's usual marks in that month, a little apart each day
        of an event."""
        j = mes
        e = base[0] - 3 - j % 7
        c1 = base[1] + j % 4
        c2 = base[2] - 2 + j % 3
        s = base[3] + 1 + (j * 3) % 6
        return [e, c1, c2, s]

    # Runs of plain days, a month of usual marks at a time.
    def corrida(a, b, mes):
        m = marcas(mes, a)
        ms = [m[0], m[3]] if emp in SIN_COMIDA else m
        rango = "hoy-%d" % a if a == b else "hoy-%d..hoy-%d" % (a, b)
        lineas.append((a, "checadas %d %s %s dias=12345 festivos=0" % (emp, rango, " ".join(hm(x) for x in ms))))

    inicio = None
    for d in dias + [FIN - 1]:
        mes = (INICIO - d) // 28 + emp
        plano = d >= FIN and d not in evento
        if plano and inicio is not None and (INICIO - inicio) // 28 != (INICIO - d) // 28:
            corrida(inicio, d + 1, (INICIO - inicio) // 28 + emp)
            inicio = None
        if plano:
            if inicio is None:
                inicio = d
            continue
        if inicio is not None:
            corrida(inicio, d + 1, (INICIO - inicio) // 28 + emp)
            inicio = None
        if d < FIN:
            break
        tipo = evento[d]
        m = marcas(mes, d)
        if emp in SIN_COMIDA:
            m = [m[0], None, None, m[3]]
        if tipo == "tarde":
            m[0] = base[0] + rnd.randint(14, 48)
            if rnd.random() < 0.3:   # the late entry justified with pay
                lineas.append((d, "incidencia %d hoy-%d A 2" % (emp, d)))
        elif tipo == "extra":
            m[3] = base[3] + rnd.randint(60, 150)
        elif tipo == "sinsalida":
            m[3] = None
        elif tipo == "falta":
            r = rnd.random()
            if r < 0.35:
                lineas.append((d, "incidencia %d hoy-%d A 6" % (emp, d)))      # leave with pay
            elif r < 0.6:
                lineas.append((d, "incidencia %d hoy-%d A 13" % (emp, d)))     # unjustified
            continue
        elif tipo == "incapacidad":
            lineas.append((d, "incidencia %d hoy-%d A 9 CertificadoIMSS=RT%06d PorCienIMSS=60 PagaEmpresa=1 PorCienEmpresa=40"
                           % (emp, d, rnd.randint(100000, 999999))))
            continue
        else:
            continue
        lineas.append((d, "checadas %d hoy-%d %s dias=12345 festivos=0" % (emp, d, " ".join(hm(x) for x in m if x is not None))))
    for a, b, anio in vacaciones:
        lineas.append((a, "vacaciones %d hoy-%d..hoy-%d anio=%d" % (emp, a, b, max(1, anio))))
    # Saturdays worked: half a day, in some weeks.
    if emp in SABADOS:
        for d in range(desde, FIN + 6, -35):
            if all(x not in evento for x in range(d, d - 7, -1)):
                lineas.append((d, "checadas %d hoy-%d..hoy-%d %s %s dias=6"
                               % (emp, d, d - 6, hm(base[0] - 4), hm(base[0] + 5 * 60 + rnd.randint(0, 20)))))
    # In the order of their first day: the engine takes each punch after the
    # ones before it.
    return [t for _, t in sorted(lineas, key=lambda x: (-x[0], not x[1].startswith("checadas")))]


def main():
    with open(ARCHIVO, encoding="utf-8") as f:
        texto = f.read()
    a = texto.index("# >>> historia\n") + len("# >>> historia\n")
    b = texto.index("# <<< historia\n")
    rnd = random.Random(2026)
    bloque = []
    for emp, plan, contratado in empleados(texto):
        bloque.append("# %d" % emp)
        bloque.extend(historia(emp, plan, contratado, rnd))
    with open(ARCHIVO, "w", encoding="utf-8") as f:
        f.write(texto[:a] + "\n".join(bloque) + "\n" + texto[b:])


if __name__ == "__main__":
    main()
